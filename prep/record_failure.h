// A database record that ends the run: what was wrong, the names its
// messages show and where it stands in the database file. Found on whichever
// thread sums the record's profile; thrown (as an exception) once every
// profile before it has been written, and reported by the thread that reads
// the file.
#pragma once

#include "common/fixed_text.h"
#include "common/line_io.h"
#include "prep/profile_sums.h"

namespace prep {

struct RecordFailure {
  RecordFault fault = RecordFault::kNone;
  Name16 species_id;
  Name16 uid;   // for kNoUid
  Name16 code;  // the profile's
  common::LineLocation where;

  // The failure's messages, as the run's end shows them.
  void report(common::Console& console) const;
};

// The failure of `line` (number `line_number` of `file`), whose record
// `species_id` of the profile summed in `sums` met `fault`.
RecordFailure record_failure(RecordFault fault, const Name16& species_id, const ProfileSums& sums,
                             const std::string& file, std::size_t line_number,
                             std::string_view line);

}  // namespace prep
