// Whole compound lines as the programs write them (name field, then the mass
// in 1PE10.4), for tests that state what a line holds or read lines back.
#pragma once

#include <string>

#include "common/formats/profile_file.h"
#include "common/numbers/number_format.h"

namespace common {

// The part of a compound line before the mass.
inline std::string compound_name_field(const Name16& name) {
  char field[kMaxCompoundNameField];
  return std::string(field, put_compound_name_field(name, field));
}

// A compound line that reads back as the same name and mass.
inline std::string compound_line(const Name16& name, float mass) {
  std::string line = compound_name_field(name);
  append_exponent(line, mass, 10, 4);
  return line;
}

}  // namespace common
