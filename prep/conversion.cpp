#include "prep/conversion.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/formats/data_file.h"
#include "common/formats/profile_file.h"
#include "common/system/run_end.h"
#include "prep/chunk_joiner.h"
#include "prep/database_chunk.h"
#include "prep/piece_reader.h"

namespace prep {
namespace {

// A worker stops writing a piece's lines past this many bytes per byte of
// its records (the joining thread sums the rest): far more than records of a
// few compounds each make, and a bound on what a piece of records of many
// compounds each holds in memory.
constexpr std::size_t kLineBytesPerRecordByte = 16;

}  // namespace

Converter::Converter(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
                     common::Console& console, ConversionThreads threads)
    : compounds_(compounds), saroad_(saroad), console_(console), threads_(threads) {}

std::int32_t Converter::convert(common::LineReader& input, common::RecordWriter& output,
                                std::string_view input_file, std::string_view sar_type) {
  output.write(common::header_line(input_file, sar_type));
  ChunkJoiner joiner(compounds_, saroad_, output, input.path());
  common::Progress progress(console_, "Tindrel");
  PieceReader pieces(input, threads_.piece_bytes);
  DatabaseChunk first;
  std::optional<common::Failure> failure = pieces.read(first);
  const int workers = workers_for(input.size());
  if (first.last || failure || workers <= 0) {
    convert_here(input, pieces, joiner, progress, first, std::move(failure));
  } else {
    convert_shared(input, pieces, joiner, progress, first, workers);
  }
  return joiner.profiles_written();
}

void Converter::convert_here(const common::LineReader& input, PieceReader& pieces,
                             ChunkJoiner& joiner, common::Progress& progress, DatabaseChunk& piece,
                             std::optional<common::Failure> read_failure) {
  for (;;) {
    joiner.convert(piece);
    progress.piece_read(input, joiner.profiles_published());
    if (read_failure) throw *read_failure;
    if (piece.last) return;
    read_failure = pieces.read(piece);
  }
}

int Converter::workers_for(std::uint64_t size) const {
  if (size == 0) return threads_.workers;
  const std::uint64_t pieces = size / threads_.piece_bytes;
  return static_cast<int>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(std::max(threads_.workers, 0)), pieces > 0 ? pieces - 1 : 0));
}

void Converter::convert_shared(const common::LineReader& input, PieceReader& pieces,
                               ChunkJoiner& joiner, common::Progress& progress,
                               DatabaseChunk& first, int worker_count) {
  const auto workers = static_cast<std::size_t>(worker_count);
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
  if (!pool.start(worker_count, 2 * workers + 2)) {
    convert_here(input, pieces, joiner, progress, first, std::nullopt);
    return;
  }
  std::optional<common::Failure> read_failure;
  try {
    std::swap(pool.next_slot(), first);
    pool.submit();
    bool last = false;
    for (;;) {
      progress.piece_read(input, joiner.profiles_published());
      if (last || read_failure) break;
      DatabaseChunk& piece = pool.next_slot();
      read_failure = pieces.read(piece);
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
  if (read_failure) throw *read_failure;
}

}  // namespace prep
