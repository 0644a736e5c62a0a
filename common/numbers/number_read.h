// Reading numbers out of fixed-width fields of a record.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace common {

// Reads an Iw field. Blanks are ignored, an all-blank field is 0, an optional
// leading sign; a sign in the field's last column, any other character or a
// value outside 32 bits is a bad value: nothing then.
std::optional<std::int32_t> read_integer(std::string_view field);

// Powers of ten that are exact floats; one float multiplication or division
// of an exact float by one of them rounds the exact result once, when float
// arithmetic is done in float precision.
inline constexpr bool kFloatPrecisionArithmetic = FLT_EVAL_METHOD == 0;
inline constexpr int kExactPowerOf10 = 10;
inline constexpr float kExactPowersOf10[kExactPowerOf10 + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                                1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The ten characters at `text` read as a number in the form the programs
// write masses in (1PE10.4, d.ddddE+dd or d.ddddE-dd), when one float
// operation gives the nearest float (ties to even): five digits scaled by a
// power of ten up to 10^10. Nothing for any other text or scale.
inline std::optional<float> read_exponent_digits(const char* text) {
  if constexpr (!kFloatPrecisionArithmetic) return std::nullopt;
  const auto digit_at = [&](int i) { return static_cast<unsigned>(text[i] - '0'); };
  if (!(digit_at(0) < 10 && text[1] == '.' && digit_at(2) < 10 && digit_at(3) < 10 &&
        digit_at(4) < 10 && digit_at(5) < 10 && text[6] == 'E' &&
        (text[7] == '+' || text[7] == '-') && digit_at(8) < 10 && digit_at(9) < 10))
    return std::nullopt;
  const unsigned mantissa =
      digit_at(0) * 10000 + digit_at(2) * 1000 + digit_at(3) * 100 + digit_at(4) * 10 + digit_at(5);
  const int exponent = static_cast<int>(digit_at(8) * 10 + digit_at(9));
  const int power = (text[7] == '-' ? -exponent : exponent) - 4;
  if (power < -kExactPowerOf10 || power > kExactPowerOf10) return std::nullopt;
  const auto m = static_cast<float>(mantissa);
  return power < 0 ? m / kExactPowersOf10[-power] : m * kExactPowersOf10[power];
}

// A decimal mantissa of at most 2^24 scaled by 10^k for |k| <= 10: the
// mantissa and the power of ten are both exact floats, so one float
// multiplication or division rounds the exact value once, to nearest with
// ties to even, as a correctly rounded conversion does.
inline constexpr std::uint32_t kExactMantissa = std::uint32_t{1} << 24;

// The numbers of table files and database records ("0.25", "  34.741",
// "-1.5", "2.5E-3", blank), in one pass over the field: blanks, an optional
// sign, at most nine digits with at most one point (without one, `d`
// decimals are implied), an optional E exponent of at most three digits,
// blanks. When the mantissa is at most 2^24 and its power of ten within 10
// either way, one float operation gives the correctly rounded value.
// Anything else gives nothing, for the longer paths of read_fixed. Inline,
// so that a loader's call costs no more than the characters it reads.
inline std::optional<float> read_short_decimal(std::string_view field, int d) {
  if constexpr (!kFloatPrecisionArithmetic) return std::nullopt;
  const char* p = field.data();
  const char* const end = p + field.size();
  // Blanks eight at a time, then one by one.
  if constexpr (std::endian::native == std::endian::little) {
    for (std::uint64_t word; end - p >= 8; p += 8) {
      std::memcpy(&word, p, 8);
      word ^= 0x2020202020202020u;
      if (word != 0) {
        p += std::countr_zero(word) / 8;  // the first byte that is not a blank
        break;
      }
    }
  }
  while (p < end && *p == ' ') ++p;
  if (p == end) return 0.0f;  // a blank field reads as zero
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  // The digits and at most one point, in one loop.
  const char* const first = p;
  const char* point = nullptr;
  std::uint32_t mantissa = 0;  // wraps after nine digits, which are refused below
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  const int digits = static_cast<int>(p - first) - (point != nullptr ? 1 : 0);
  // Without a point, d decimals are implied.
  int power = point != nullptr ? -static_cast<int>(p - point - 1) : -d;
  if (digits == 0 || digits > 9 || mantissa > kExactMantissa) return std::nullopt;
  if (p < end) {
    if (*p != ' ') {
      if (*p != 'E' && *p != 'e') return std::nullopt;
      ++p;
      const bool exponent_negative = p < end && *p == '-';
      if (p < end && (exponent_negative || *p == '+')) ++p;
      const char* const exponent_first = p;
      int exponent = 0;
      for (; p < end && exponent_first + 3 >= p; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9) break;
        exponent = exponent * 10 + static_cast<int>(digit);
      }
      if (p == exponent_first || p - exponent_first > 3) return std::nullopt;
      power += exponent_negative ? -exponent : exponent;
    }
    while (p < end && *p == ' ') ++p;
    if (p != end) return std::nullopt;
  }
  if (power < -kExactPowerOf10 || power > kExactPowerOf10) return std::nullopt;
  const auto m = static_cast<float>(mantissa);
  const float magnitude = power < 0 ? m / kExactPowersOf10[-power] : m * kExactPowersOf10[power];
  return negative ? -magnitude : magnitude;
}

// Every other number read_fixed takes (out of line): plain decimals through
// std::from_chars, then the general path.
std::optional<float> read_longer_decimal(std::string_view field, int d);

// Reads an Fw.d field (exactly the field's columns). Blanks anywhere are
// ignored; without a decimal point the point is implied d digits from the
// right; the decimal value goes to the nearest float (ties to even).
// Nothing for a bad value.
inline std::optional<float> read_fixed(std::string_view field, int d) {
  std::optional<float> value = read_short_decimal(field, d);
  if (!value) [[unlikely]]
    value = read_longer_decimal(field, d);
  return value;
}

}  // namespace common
