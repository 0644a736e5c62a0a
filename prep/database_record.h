// One record of a database file: profile code, species ID and mass, the
// first three free-form fields of its first 80 columns.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "common/stsubs.h"

namespace prep {

struct DatabaseRecord {
  common::Name16 code;
  common::Name16 species_id;
  common::FieldNumber<float> mass{0.0f, 1};
};

// The record as scan_fields reads it (three fields, 80 columns), names cut
// or padded to 16 columns and the mass read as Fields::real reads it. A line
// of three words separated by blanks is read in one pass; any other line
// (tabs, commas, quotes, "!", fewer words) goes through scan_fields.
DatabaseRecord read_database_record(std::string_view line);

}  // namespace prep
