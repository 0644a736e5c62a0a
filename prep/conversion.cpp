#include "prep/conversion.h"

#include <exception>
#include <utility>
#include <vector>

#include "common/data_file.h"
#include "common/profile_file.h"
#include "common/run_end.h"
#include "prep/chunk_joiner.h"
#include "prep/database_chunk.h"
#include "prep/record_failure.h"

namespace prep {
namespace {

// A worker stops writing a piece's lines past this many bytes per byte of
// its records (the joining thread sums the rest): far more than records of a
// few compounds each make, and a bound on what a piece of records of many
// compounds each holds in memory.
constexpr std::size_t kLineBytesPerRecordByte = 16;

// Reads the next piece: whole records until it holds `bytes` or the file
// ends. A read that fails leaves the piece with the records before it and is
// returned, to be thrown once they have been converted.
std::exception_ptr read_piece(common::LineReader& input, DatabaseChunk& piece, std::size_t bytes) {
  piece.text.clear();
  piece.first_line = input.line_number() + 1;
  piece.last = false;
  try {
    input.copy_lines(common::kPreprocessorLineWidth, piece.text, bytes);
  } catch (const common::IoFailure&) {
    return std::current_exception();
  }
  piece.last = piece.text.size() < bytes;
  return nullptr;
}

}  // namespace

Converter::Converter(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
                     common::Console& console, ConversionThreads threads)
    : compounds_(compounds), saroad_(saroad), console_(console), threads_(threads) {}

std::int32_t Converter::convert(common::LineReader& input, common::RecordWriter& output,
                                std::string_view input_file, std::string_view sar_type) {
  output.write(common::header_line(input_file, sar_type));
  ChunkJoiner joiner(compounds_, saroad_, output, input.path());
  common::Progress progress(console_, "Tindrel");
  try {
    DatabaseChunk first;
    const std::exception_ptr failure = read_piece(input, first, threads_.piece_bytes);
    // A file of one piece stays on this thread: starting threads would cost
    // more than they save.
    if (first.last || failure || threads_.workers <= 0) {
      convert_here(input, joiner, progress, first, failure);
    } else {
      convert_shared(input, joiner, progress, first);
    }
  } catch (const RecordFailure& failure) {
    failure.report(console_);
    throw common::RunEnd{common::ExitStatus::kFailure, failure.where};
  }
  return joiner.profiles_written();
}

void Converter::convert_here(common::LineReader& input, ChunkJoiner& joiner,
                             common::Progress& progress, DatabaseChunk& piece,
                             std::exception_ptr read_failure) {
  for (;;) {
    joiner.convert(piece);
    progress.piece_read(input, joiner.profiles_published());
    if (read_failure) std::rethrow_exception(read_failure);
    if (piece.last) return;
    read_failure = read_piece(input, piece, threads_.piece_bytes);
  }
}

void Converter::convert_shared(common::LineReader& input, ChunkJoiner& joiner,
                               common::Progress& progress, DatabaseChunk& first) {
  const auto workers = static_cast<std::size_t>(threads_.workers);
  std::vector<ProfileSums> sums(workers, ProfileSums(compounds_, saroad_));
  const std::size_t lines_limit = kLineBytesPerRecordByte * threads_.piece_bytes;
  const std::string& file = input.path();
  common::OrderedPool<DatabaseChunk> pool(
      [&](DatabaseChunk& piece, int worker) {
        convert_inner_profiles(piece, sums[static_cast<std::size_t>(worker)], file, lines_limit);
      },
      [&](DatabaseChunk& piece) { joiner.join(piece); });
  // Enough pieces in flight that every worker has one while the joining
  // thread writes and this one reads.
  if (!pool.start(threads_.workers, 2 * workers + 2)) {
    convert_here(input, joiner, progress, first, nullptr);
    return;
  }
  std::exception_ptr read_failure;
  try {
    std::swap(pool.next_slot(), first);
    pool.submit();
    bool last = false;
    for (;;) {
      progress.piece_read(input, joiner.profiles_published());
      if (last || read_failure) break;
      DatabaseChunk& piece = pool.next_slot();
      read_failure = read_piece(input, piece, threads_.piece_bytes);
      last = piece.last;
      pool.submit();
    }
    pool.finish();
  } catch (...) {
    // Every piece handed over is joined first, as one thread converting
    // them in turn would have before this end; a failure on the way (a
    // record that ends the run, a failed write) is the end reported instead.
    pool.settle();
    throw;
  }
  if (read_failure) std::rethrow_exception(read_failure);
}

}  // namespace prep
