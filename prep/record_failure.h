// A database record that ends the run. Found on whichever thread sums the
// record's profile, it is a common::Failure that carries its messages (for
// standard output) and where the record stands in the database file: thrown
// once every profile before it has been written, and shown at the run's end
// by the thread that reads the file.
#pragma once

#include <string>
#include <string_view>

#include "common/system/failure.h"
#include "common/text/fixed_text.h"
#include "prep/profile_sums.h"

namespace prep {

// The failure of `line` (number `line_number` of `file`), whose record
// `species_id` of the profile summed in `sums` met `fault`.
common::Failure record_failure(RecordFault fault, const Name16& species_id, const ProfileSums& sums,
                               const std::string& file, std::size_t line_number,
                               std::string_view line);

}  // namespace prep
