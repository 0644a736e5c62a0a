// Writing numbers into fixed-width fields. Every number that the programs put
// into a file or on the console goes through these functions.
//
// Rounding is done on the exact binary value of the float, with values
// exactly halfway between two results rounded away from zero. A value that
// does not fit its field is written in full, in as many columns as it needs
// (never as asterisks). An exact zero is written without a minus sign; a
// nonzero negative value that rounds to zero keeps it. Infinities are written
// "Infinity"/"-Infinity" where the field has room, else "Inf"/"-Inf"; NaN is
// "NaN"; all right-aligned.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// The most characters a field can take: its width, or the text of a value
// that does not fit it (a float has at most 39 integer digits).
constexpr int max_fixed_length(int w, int d) {
  return w > 41 + d ? w : 41 + d;
}
constexpr int max_exponent_length(int w, int d) {
  return w > 9 + d ? w : 9 + d;
}

// The fields written at `at`, which has room for max_fixed_length /
// max_exponent_length characters; each returns the end of what it wrote
// (bytes of the room past it may have been written over).
char* put_fixed(char* at, float value, int w, int d);
char* put_exponent(char* at, float value, int w, int d);

// Fw.d: fixed point, d decimals, right-aligned in w columns.
void append_fixed(std::string& out, float value, int w, int d);
// 1PEw.d: one nonzero digit, the point, d decimals, a four-character exponent.
void append_exponent(std::string& out, float value, int w, int d);
// Iw: decimal digits right-aligned in w columns.
void append_integer(std::string& out, std::int64_t value, int w);

// List form of one value (without the separating blank): a real in 15
// columns, an integer in 11.
void append_list_real(std::string& out, float value);
void append_list_integer(std::string& out, std::int64_t value);

inline std::string format_fixed(float value, int w, int d) {
  std::string s;
  append_fixed(s, value, w, d);
  return s;
}
inline std::string format_exponent(float value, int w, int d) {
  std::string s;
  append_exponent(s, value, w, d);
  return s;
}
inline std::string format_integer(std::int64_t value, int w) {
  std::string s;
  append_integer(s, value, w);
  return s;
}

}  // namespace common
