// The profiles of the database file's pieces, joined and written in file
// order by one thread. For each piece in turn it sums the records its worker
// left (the leading run, which may continue the profile the previous piece
// ended with, and the records from where the worker stopped), writes the
// worker's lines between them, and keeps the piece's last profile open for
// the next one. A piece may also be converted here whole, without a worker
// (convert): the one-thread conversion.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/text/record_writer.h"
#include "prep/database_chunk.h"
#include "prep/profile_sums.h"

namespace prep {

class ChunkJoiner {
 public:
  // `file` names the database file in a failure's location.
  ChunkJoiner(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
              common::RecordWriter& output, std::string file);

  // The next piece, with its worker's results (convert_inner_profiles). A
  // record that ends the run throws its Failure once every profile before
  // it has been written; a failed write throws an I/O Failure.
  void join(const DatabaseChunk& chunk);
  // The same for a piece that no worker has seen.
  void convert(const DatabaseChunk& chunk);

  // Profiles written so far; profiles_published() is the same as of the
  // last piece, for other threads (the progress line).
  std::int32_t profiles_written() const { return written_; }
  std::int64_t profiles_published() const { return published_.load(std::memory_order_relaxed); }

 private:
  // Sums the records of the piece from `from` up to offset `to` in file
  // order, writing each profile as it ends.
  void convert_lines(const DatabaseChunk& chunk, ChunkPlace from, std::size_t to);
  void end_profile();
  void piece_done(const DatabaseChunk& chunk);

  // Before the first profile, a line whose code begins with a blank is
  // passed over; afterwards only one without any code (or "!"-led).
  enum class State { kBeforeFirstProfile, kInProfile, kBetweenProfiles };
  State state_ = State::kBeforeFirstProfile;
  ProfileSums sums_;  // of the profile in progress
  common::RecordWriter& output_;
  std::string file_;
  std::int32_t written_ = 0;
  std::atomic<std::int64_t> published_{0};
};

}  // namespace prep
