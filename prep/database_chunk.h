// A piece of the database file for the threads that share a conversion: a
// run of whole records, copied as the line reader hands them out, and what a
// worker thread found in it.
//
// A profile is a run of consecutive records with the same code (lines that
// read_profile_record passes over do not end it), so profiles cross from one
// piece into the next, and one profile may fill many pieces. Its sums are
// chains of additions in record order, which cannot start from zero in the
// middle. The reading thread therefore ends a piece where a profile ends when
// one ends soon after the piece's size is reached; the worker sums and writes
// the profiles that begin and end inside the piece (all of them in such a
// piece), and the records of a profile that crosses a boundary (the piece's
// leading run, the records of its first code, and its last profile) are
// summed in file order by the thread that joins the pieces (ChunkJoiner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text/output_block.h"
#include "common/text/text_lines.h"
#include "prep/piece_records.h"
#include "prep/profile_sums.h"
#include "prep/record_failure.h"

namespace prep {

// The piece's protocol, in one place. The reading thread (PieceReader)
// fills the first part and hands the piece over; a worker
// (convert_inner_profiles) fills the second; the joining thread
// (ChunkJoiner::join) then reads both, in the pieces' order:
//
// - text holds whole records, its first line line first_line of the file;
//   begins_profile is the previous piece's ends_profile (true for the
//   first), and last is true only for the file's last piece, which ends a
//   profile;
// - the worker's inner profiles are the records from inner_begin (the first
//   record when it begins a profile, else the first whose code differs from
//   the first record's) up to inner_end, which is the piece's end when it
//   ends a profile and its last profile has been summed there, else the
//   first record of a profile the worker left; inner_lines holds their
//   lines, inner_profiles counts them;
// - the joining thread sums the records before inner_begin and from
//   inner_end (every record from inner_begin when there are no inner
//   profiles: has_inner_profiles), and writes inner_lines between them;
// - a record among the inner ones that ends the run is in failure;
//   inner_lines then holds the profiles completed before it, and the joining
//   thread throws it after writing them (inner_end is of no use);
// - opens tells that the first record would begin the file's first profile
//   (its code does not begin with a blank): where no profile has begun
//   before the piece and it does not, the joining thread sums the whole
//   piece itself.
//
// Aligned to a cache line of its own: the threads filling neighbouring
// pieces share none.
struct alignas(64) DatabaseChunk {
  // Filled by the thread that reads the file.
  common::TextBuffer text;
  std::size_t first_line = 0;
  bool last = false;
  bool begins_profile = false;
  bool ends_profile = false;

  // Filled by convert_inner_profiles.
  bool opens = false;
  ChunkPlace inner_begin;
  ChunkPlace inner_end;
  common::RecordBuffer inner_lines;
  std::int32_t inner_profiles = 0;
  std::optional<common::Failure> failure;

  bool has_inner_profiles() const {
    return failure.has_value() || inner_begin.offset < inner_end.offset;
  }
};

// The worker's part of a piece: sums, in `sums`, the inner profiles and
// writes their lines. It stops early, at the beginning of a profile, once
// inner_lines holds `lines_limit` bytes (the joining thread sums the rest),
// so that a piece's lines stay bounded whatever its records hold. `file`
// names the database file in a failure's location.
void convert_inner_profiles(DatabaseChunk& chunk, ProfileSums& sums, const std::string& file,
                            std::size_t lines_limit);

}  // namespace prep
