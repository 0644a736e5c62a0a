// A piece of the database file for the threads that share a conversion: a
// run of whole records, copied as the line reader hands them out, and what a
// worker thread found in it.
//
// A profile is a run of consecutive records with the same code ("!"-led
// lines and lines without a code pass over without ending it), so profiles
// cross from one piece into the next, and one profile may fill many pieces.
// Its sums are chains of additions in record order, which cannot start from
// zero in the middle. The reading thread therefore ends a piece where a
// profile ends when one ends soon after the piece's size is reached; the
// worker sums and writes the profiles that begin and end inside the piece
// (all of them in such a piece), and the records of a profile that crosses
// a boundary (the piece's leading run, the records of its first code, and
// its last profile) are summed in file order by the thread that joins the
// pieces (ChunkJoiner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/output_block.h"
#include "common/text_lines.h"
#include "prep/database_record.h"
#include "prep/profile_sums.h"
#include "prep/record_failure.h"

namespace prep {

// A place in a piece: the offset of a line in its text and that line's
// number in the file.
struct ChunkPlace {
  std::size_t offset = 0;
  std::size_t line = 0;
};

// Aligned to a cache line of its own: the threads filling neighbouring
// pieces share none.
struct alignas(64) DatabaseChunk {
  // Filled by the thread that reads the file.
  common::TextBuffer text;  // whole records
  std::size_t first_line = 0;
  bool last = false;  // the file ends after it
  // Its first record begins a profile (the piece before ended with one), and
  // its last record ends one (the next record's code differs, or the file
  // ends).
  bool begins_profile = false;
  bool ends_profile = false;

  // Filled by convert_inner_profiles. The inner profiles are those that
  // begin at or after inner_begin (the first record, when it begins a
  // profile, else the first whose code differs from the first record's) and
  // end before inner_end (the piece's end, when its last record ends a
  // profile).
  bool opens = false;  // its first record's code does not begin with a blank
  ChunkPlace inner_begin;
  ChunkPlace inner_end;
  common::RecordBuffer inner_lines;  // their lines, in order
  std::int32_t inner_profiles = 0;   // written to inner_lines
  // A record among them that ends the run; inner_lines then holds the
  // profiles completed before it and inner_end is of no use.
  std::optional<RecordFailure> failure;
};

// The next record of a profile in progress, `line` and its fields: "!"-led
// lines and lines without a profile code are passed over. False at the end
// of the text.
bool next_profile_record(common::TextLines& lines, std::string_view& line, DatabaseRecord& record);

// Whether a record adds to its profile: one without a usable mass or species
// ID is passed over silently (its code still ends or continues the profile).
inline bool adds_mass(const DatabaseRecord& record) {
  return record.mass.error == 0 && !record.species_id.blank();
}

// The worker's part of a piece: sums, in `sums`, the inner profiles and
// writes their lines. It stops early, at the beginning
// of a profile, once inner_lines holds `lines_limit` bytes (the joining
// thread sums the rest), so that a piece's lines stay bounded whatever its
// records hold. `file` names the database file in a failure's location.
void convert_inner_profiles(DatabaseChunk& chunk, ProfileSums& sums, const std::string& file,
                            std::size_t lines_limit);

}  // namespace prep
