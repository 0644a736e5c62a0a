// One record of a database file: profile code, species ID and mass, the
// first three free-form fields of its first 80 columns.
#pragma once

#include <string_view>

#include "common/text/fixed_text.h"
#include "common/text/stsubs.h"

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

// A line read as a record of a profile: the record, and whether it counts.
struct ProfileRecord {
  DatabaseRecord record;
  bool counts = false;
  explicit operator bool() const { return counts; }
};

// The rule of which lines are records of a profile, for every reader of the
// file (the pieces' reader, their workers and the thread that joins them):
// the record of `line` and whether it counts. A "!"-led line and a line
// without a profile code are passed over: they neither end nor continue a
// profile. Before the file's first profile a line whose code begins with a
// blank is passed over as well.
ProfileRecord read_profile_record(std::string_view line, bool before_first_profile = false);

// Whether a record adds to its profile: one without a usable mass or species
// ID is passed over silently (its code still ends or continues the profile).
inline bool adds_mass(const DatabaseRecord& record) {
  return record.mass.error == 0 && !record.species_id.blank();
}

}  // namespace prep
