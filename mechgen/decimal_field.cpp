/*
 * Writes a number into a fixed-width field, keeping as many digits as fit. The shortest exact text
 * is tried first; if it is too long or has an exponent, fixed notation is tried with fewer and
 * fewer decimals.
 */
#include "mechgen/decimal_field.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace mechgen {
namespace {

std::string to_text(double value, std::chars_format format, int precision, bool shortest) {
  std::array<char, 64> buffer{};
  const auto result = shortest ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                               : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                               format, precision);
  std::string text(buffer.data(), result.ptr);
  // Whole numbers come out without a point, so 5 becomes "5.0".
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<std::string> decimal_field(double value, int width) {
  if (!std::isfinite(value)) return std::nullopt;
  // Negative zero compares equal to 0.0 and is replaced by the positive one.
  if (value == 0.0) value = 0.0;  // no minus sign on zero
  const std::size_t w = static_cast<std::size_t>(width);
  std::string text = to_text(value, std::chars_format::general, 0, true);
  if (text.size() > w || text.find_first_of("eE") != std::string::npos) {
    text.clear();
    // Each try rounds the original value, so rounding errors don't add up: 123.456789 in width 7
    // fails with 4 decimals ("123.4568") and fits with 3 ("123.457").
    for (int decimals = width - 1; decimals >= 0; --decimals) {
      std::string candidate = to_text(value, std::chars_format::fixed, decimals, false);
      // Dropping the zero gains a column: 123456 fits width 7 as "123456." but not as "123456.0".
      if (decimals == 0) candidate = candidate.substr(0, candidate.find('.')) + ".";
      if (candidate.size() <= w) {
        text = std::move(candidate);
        break;
      }
    }
    if (text.empty()) return std::nullopt;
    // A value the field would hold as zero does not fit either.
    if (value != 0.0 && text.find_first_not_of("-0.") == std::string::npos) return std::nullopt;
  }
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace mechgen
