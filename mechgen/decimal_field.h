// Numbers written into the fixed-width real fields of the mechanism files
// (F7.2, F7.3, F8.3, F10.8). A written decimal point overrides the field's
// implied decimals when the field is read, so a value is written with a point
// and as many decimals as the width allows: the shortest text that gives the
// value back when it fits, otherwise the value rounded to the decimals that
// fit.
#pragma once

#include <optional>
#include <string>

namespace mechgen {

// The value as text of exactly `width` characters, right-aligned; none when
// even its whole part does not fit, when a nonzero value would read as 0, and
// for infinities and NaN.
std::optional<std::string> decimal_field(double value, int width);

}  // namespace mechgen
