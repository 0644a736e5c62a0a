#include "common/numbers/number_read.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/numbers/number_exact.h"

namespace common {
namespace {

bool equals_ignoring_case(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

constexpr int kMantissaDigits = 19;  // any 19 digits fit in 64 bits

// The common case: a plain decimal number with nothing but blanks around it,
// read straight from the field's characters. An optional sign, digits with
// at most one point (a point is needed when decimals are implied), an
// optional E exponent with digits. Short mantissas with small exponents are
// converted in one float operation, other plain numbers by std::from_chars.
// Anything else, and values beyond the float range, give nothing, for the
// general path.
std::optional<float> read_plain_decimal(std::string_view field, int d) {
  std::size_t begin = 0;
  std::size_t end = field.size();
  while (begin < end && field[begin] == ' ') ++begin;
  while (end > begin && field[end - 1] == ' ') --end;
  if (begin == end) return std::nullopt;
  bool negative = false;
  if (is_sign(field[begin])) negative = field[begin++] == '-';
  const char* const first = field.data() + begin;
  const char* const last = field.data() + end;
  // Digits before and after the point; the mantissa takes them from the
  // first nonzero one (beyond 19 of them it wraps, and the count tells).
  const char* p = first;
  while (p < last && *p == '0') ++p;
  const char* const leading = p;
  std::uint64_t mantissa = 0;
  for (; p < last && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  bool digit = p != first;
  int mantissa_digits = static_cast<int>(p - leading);
  int scale = 0;  // the mantissa's power of ten
  const bool point = p < last && *p == '.';
  if (point) {
    const char* const decimals = ++p;
    if (mantissa_digits == 0)
      while (p < last && *p == '0') ++p;
    const char* const significant = p;
    for (; p < last && is_digit(*p); ++p)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    digit = digit || p != decimals;
    mantissa_digits += static_cast<int>(p - significant);
    scale = -static_cast<int>(p - decimals);
  }
  if (!digit || (!point && d != 0)) return std::nullopt;
  int exponent = 0;
  bool long_exponent = false;
  if (p < last) {
    if (*p != 'E' && *p != 'e') return std::nullopt;
    ++p;
    bool exponent_negative = false;
    if (p < last && is_sign(*p)) exponent_negative = *p++ == '-';
    if (p == last) return std::nullopt;
    for (; p < last; ++p) {
      if (!is_digit(*p)) return std::nullopt;
      if (exponent >= 1000) {
        long_exponent = true;
      } else {
        exponent = exponent * 10 + (*p - '0');
      }
    }
    if (exponent_negative) exponent = -exponent;
  }
  const int power = scale + exponent;
  float magnitude = 0.0f;
  if (kFloatPrecisionArithmetic && mantissa_digits <= kMantissaDigits && !long_exponent &&
      mantissa <= kExactMantissa && power >= -kExactPowerOf10 && power <= kExactPowerOf10) {
    const auto m = static_cast<float>(mantissa);
    magnitude = power < 0 ? m / kExactPowersOf10[-power] : m * kExactPowersOf10[power];
  } else {
    const auto res = std::from_chars(first, last, magnitude);
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<float> read_longer_decimal(std::string_view field, int d) {
  if (const std::optional<float> value = read_plain_decimal(field, d)) return value;
  return read_fixed_exact(field, d);
}

std::optional<float> read_fixed_exact(std::string_view field, int d) {
  // Blanks anywhere in the field are ignored.
  std::string s;
  s.reserve(field.size());
  for (char c : field)
    if (c != ' ') s.push_back(c);

  std::size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && is_sign(s[pos])) negative = s[pos++] == '-';
  if (pos == s.size()) {  // all blank, or a sign alone
    return 0.0f;
  }

  const std::string_view rest = std::string_view(s).substr(pos);
  if (equals_ignoring_case(rest, "INF") || equals_ignoring_case(rest, "INFINITY")) {
    return negative ? -std::numeric_limits<float>::infinity()
                    : std::numeric_limits<float>::infinity();
  }
  if (equals_ignoring_case(rest, "NAN")) {
    return std::numeric_limits<float>::quiet_NaN();
  }

  // Mantissa: digits with at most one decimal point (possibly no digits).
  std::string digits;
  bool point = false;
  long long int_digits = 0;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (is_digit(c)) {
      digits.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      int_digits = static_cast<long long>(digits.size());
    } else {
      break;
    }
  }
  // Exponent: a letter and optional sign, or a sign alone; digits must follow.
  long long exponent = 0;
  if (pos < s.size()) {
    bool exp_negative = false;
    if (is_exponent_letter(s[pos])) {
      ++pos;
      if (pos < s.size() && is_sign(s[pos])) exp_negative = s[pos++] == '-';
    } else if (is_sign(s[pos])) {
      exp_negative = s[pos++] == '-';
    } else {
      return std::nullopt;
    }
    if (pos == s.size()) return std::nullopt;
    for (; pos < s.size(); ++pos) {
      if (!is_digit(s[pos])) return std::nullopt;
      if (exponent < 1000000) exponent = exponent * 10 + (s[pos] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  // Without a written point, the point is implied d digits from the right.
  if (!point) int_digits = static_cast<long long>(digits.size()) - d;

  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  if (lead == digits.size()) {
    return negative ? -0.0f : 0.0f;
  }
  const std::string_view significant = std::string_view(digits).substr(lead);
  // value = significant * 10^(int_digits - digits.size() + exponent)
  const long long scale = int_digits - static_cast<long long>(digits.size()) + exponent;
  std::string text(significant);
  text.push_back('e');
  text.append(std::to_string(scale));

  float magnitude = 0.0f;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the float range an infinity, below it zero.
    const long long decimal_exponent = static_cast<long long>(significant.size()) - 1 + scale;
    magnitude = decimal_exponent >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> read_integer(std::string_view field) {
  std::size_t pos = 0;
  while (pos < field.size() && field[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < field.size() && is_sign(field[pos])) {
    if (pos + 1 == field.size()) return std::nullopt;  // a sign in the last column
    negative = field[pos++] == '-';
  }
  long long magnitude = 0;
  for (; pos < field.size(); ++pos) {
    const char c = field[pos];
    if (c == ' ') continue;
    if (!is_digit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648LL) return std::nullopt;
  }
  const long long result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(result);
}

}  // namespace common
