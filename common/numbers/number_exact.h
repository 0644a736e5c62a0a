// The exact forms of the number routines of number_format.h and
// number_read.h. The public routines take a fast path for the common cases
// (64-bit arithmetic, plain decimal fields) and hand everything else to
// these, which work digit by digit on the exact values. Tests compare both
// paths over many values, tools/number_paths_check over every float of each
// field the programs write, and a fuzz target takes the exact forms on any
// value and field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

void append_fixed_exact(std::string& out, float value, int w, int d);
void append_exponent_exact(std::string& out, float value, int w, int d);
void append_list_real_exact(std::string& out, float value);
std::optional<float> read_fixed_exact(std::string_view field, int d);

}  // namespace common
