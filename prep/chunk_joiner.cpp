#include "prep/chunk_joiner.h"

#include <utility>

#include "prep/piece_records.h"

namespace prep {

ChunkJoiner::ChunkJoiner(const CompoundAssignmentTable& compounds, const SaroadTable* saroad,
                         common::RecordWriter& output, std::string file)
    : sums_(compounds, saroad), output_(output), file_(std::move(file)) {}

// Does nothing unless a profile is open, so callers need not check. Only a profile for which write
// returns true is counted.
void ChunkJoiner::end_profile() {
  if (state_ != State::kInProfile) return;
  if (sums_.write(output_)) ++written_;
  state_ = State::kBetweenProfiles;
}

void ChunkJoiner::convert_lines(const DatabaseChunk& chunk, ChunkPlace from, std::size_t to) {
  PieceRecords records(chunk.text.view().substr(from.offset, to - from.offset), from.line, file_);
  bool more = records.next(state_ == State::kBeforeFirstProfile);
  while (more) {
    if (state_ != State::kInProfile || !(records.record().code == sums_.code())) {
      // A different code completes the profile in progress.
      end_profile();
      sums_.start(records.record().code);
      state_ = State::kInProfile;
    }
    more = records.sum_profile(sums_);
  }
}

void ChunkJoiner::piece_done(const DatabaseChunk& chunk) {
  if (chunk.last) end_profile();
  // Only a count for display passes between threads here, so relaxed order is enough.
  published_.store(written_, std::memory_order_relaxed);
}

void ChunkJoiner::convert(const DatabaseChunk& chunk) {
  convert_lines(chunk, {0, chunk.first_line}, chunk.text.size());
  piece_done(chunk);
}

void ChunkJoiner::join(const DatabaseChunk& chunk) {
  const std::size_t size = chunk.text.size();
  if (state_ == State::kBeforeFirstProfile && !chunk.opens) {
    // The worker took the piece's first record for a profile's; before the
    // first profile it is passed over, so the piece is summed here.
    convert(chunk);
    return;
  }
  convert_lines(chunk, {0, chunk.first_line}, chunk.inner_begin.offset);
  if (chunk.has_inner_profiles()) {
    // The first inner record's code completed the profile in progress.
    end_profile();
    output_.write_records(chunk.inner_lines.view());
    written_ += chunk.inner_profiles;
    if (chunk.failure) throw *chunk.failure;
    convert_lines(chunk, chunk.inner_end, size);
  } else {
    convert_lines(chunk, chunk.inner_begin, size);
  }
  piece_done(chunk);
}

}  // namespace prep
