// Conversion of a database file into a compound profile file.
//
// Records are lines of up to three free-form fields over their first 80
// columns: profile code, species ID, mass. Consecutive records with the same
// profile code form one profile; each record's mass is spread over the
// compounds of its species (through the SAROAD table, unless the species IDs
// are UIDs already, and the compound assignment table) and summed per
// compound in order of first appearance. Profiles and compounds whose mass is
// exactly zero are left out.
//
// The file is read in pieces of whole records (PieceReader). A file of less
// than two pieces is converted on the calling thread; a longer one is shared
// by worker threads (each sums and writes the profiles inside a piece) and
// one thread that joins the pieces in file order and writes the output
// (ChunkJoiner), while the calling thread reads the next pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/system/ordered_pool.h"
#include "common/system/thread_counts.h"
#include "common/text/console.h"
#include "common/text/line_reader.h"
#include "common/text/progress.h"
#include "common/text/record_writer.h"
#include "prep/profile_sums.h"
#include "prep/tables.h"

namespace prep {

class ChunkJoiner;
struct DatabaseChunk;
class PieceReader;

// How a conversion shares its work: the bytes of records in each piece and
// the worker threads of a file of more than one piece (none: every piece
// on the calling thread; so a run on one thread, QUORVEL_THREADS=1). Pieces of 64 KB keep the
// pieces in flight (with their lines, about four times as many bytes) to a few megabytes, and their
// boundaries cost little: most end where a profile ends.
struct ConversionThreads {
  std::size_t piece_bytes = std::size_t{1} << 16;
  int workers = common::pool_workers();
};

class Converter {
 public:
  // `saroad` is null in direct mode (species IDs are UIDs).
  Converter(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
            common::Console& console, ConversionThreads threads = {});

  // Writes the whole compound profile file (header line first) and returns
  // the number of profiles written. A species ID or UID without assignment,
  // an illegal mass or too many compounds in one profile throws a
  // common::Failure with its messages (status 2, with the record's location)
  // once every profile completed before that record has been written.
  std::int32_t convert(common::LineReader& input, common::RecordWriter& output,
                       std::string_view input_file, std::string_view sar_type);

 private:
  // The pieces of `input`, the first of which (`first`) has been read.
  // Every piece on this thread; `read_failure` is that of the first.
  void convert_here(const common::LineReader& input, PieceReader& pieces, ChunkJoiner& joiner,
                    common::Progress& progress, DatabaseChunk& first,
                    std::optional<common::Failure> read_failure);
  // The pieces shared by `workers` worker threads.
  void convert_shared(const common::LineReader& input, PieceReader& pieces, ChunkJoiner& joiner,
                      common::Progress& progress, DatabaseChunk& first, int workers);
  // The workers for a file of `size` bytes (0: not known): one fewer than
  // its pieces, at most threads_.workers. A file of a few pieces stays on
  // this thread or takes few workers: starting a thread and giving it its
  // memory costs more than a piece or two of work.
  int workers_for(std::uint64_t size) const;

  const CompoundAssignmentTable& compounds_;
  const SaroadTable* saroad_;
  common::Console& console_;
  ConversionThreads threads_;
};

}  // namespace prep
