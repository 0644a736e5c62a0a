// Reading numbers out of fixed-width fields of a record.
#pragma once

#include <cstdint>
#include <string_view>

namespace common {

// Reads an Fw.d field (exactly the field's columns). Blanks anywhere are
// ignored; without a decimal point the point is implied d digits from the
// right; the decimal value goes to the nearest float (ties to even).
// Returns false for a bad value, leaving value unchanged.
bool read_fixed(std::string_view field, int d, float& value);

// Reads an Iw field. Blanks are ignored, an all-blank field is 0, an optional
// leading sign; a sign in the field's last column, any other character or a
// value outside 32 bits is a bad value. Returns false then.
bool read_integer(std::string_view field, std::int32_t& value);

}  // namespace common
