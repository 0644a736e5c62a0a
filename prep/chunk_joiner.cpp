/*
 * Sums database records into profiles and writes each one when a record with another code, or the
 * end of the file, completes it. The open profile lives in sums_ and state_ across calls, so
 * pieces must arrive in file order and from one thread. join reuses a worker's finished lines,
 * convert sums every record itself, and both go through convert_lines.
 */
#include "prep/chunk_joiner.h"

#include <utility>

#include "common/data_file.h"
#include "common/text_lines.h"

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
  common::TextLines lines(chunk.text.view().substr(from.offset, to - from.offset));
  std::string_view line;
  DatabaseRecord record;
  while (lines.next_view(line, common::kPreprocessorLineWidth)) {
    if (state_ == State::kBeforeFirstProfile) {
      record = read_database_record(line);
      if (record.code.blank()) continue;
    } else {
      if (!line.empty() && line[0] == '!') continue;
      record = read_database_record(line);
      if (record.code.length() == 0) continue;
    }
    // The code in sums_ is compared only while a profile is open; otherwise any record starts a
    // new one.
    if (state_ != State::kInProfile || !(record.code == sums_.code())) {
      // A different code completes the profile in progress.
      end_profile();
      sums_.start(record.code);
      state_ = State::kInProfile;
    }
    if (adds_mass(record)) {
      const RecordFault fault = sums_.add(record.species_id, record.mass.value);
      if (fault != RecordFault::kNone)
        throw record_failure(fault, record.species_id, sums_, file_,
                             from.line + lines.line_number() - 1, line);
    }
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
  // If the previous piece ended in A and this one holds A, B, C, the A records complete the open
  // sum, B comes from the worker's lines, and C is summed from inner_end and left open.
  convert_lines(chunk, {0, chunk.first_line}, chunk.inner_begin.offset);
  if (chunk.failure || chunk.inner_begin.offset < chunk.inner_end.offset) {
    // The first inner record's code completed the profile in progress.
    end_profile();
    output_.write_records(chunk.inner_lines.view());
    written_ += chunk.inner_profiles;
    if (chunk.failure) throw *chunk.failure;
    convert_lines(chunk, chunk.inner_end, size);
  } else {
    // No inner profile, so nothing proves the open one complete: it stays open and the remaining
    // records may still add to it.
    convert_lines(chunk, chunk.inner_begin, size);
  }
  piece_done(chunk);
}

}  // namespace prep
