// Reading numbers out of fixed-width fields of a record.
#pragma once

#include <cfloat>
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

// Powers of ten that are exact floats; one float multiplication or division
// of an exact float by one of them rounds the exact result once, when float
// arithmetic is done in float precision.
inline constexpr bool kFloatPrecisionArithmetic = FLT_EVAL_METHOD == 0;
inline constexpr int kExactPowerOf10 = 10;
inline constexpr float kExactPowersOf10[kExactPowerOf10 + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                                1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The ten characters at `text` read as a number in the form the programs
// write masses in (1PE10.4, d.ddddE+dd or d.ddddE-dd) into `magnitude`, when
// one float operation gives the nearest float (ties to even): five digits
// scaled by a power of ten up to 10^10. Returns false, leaving `magnitude`
// unchanged, for any other text or scale.
inline bool read_exponent_digits(const char* text, float& magnitude) {
  if constexpr (!kFloatPrecisionArithmetic) return false;
  const auto digit_at = [&](int i) { return static_cast<unsigned>(text[i] - '0'); };
  if (!(digit_at(0) < 10 && text[1] == '.' && digit_at(2) < 10 && digit_at(3) < 10 &&
        digit_at(4) < 10 && digit_at(5) < 10 && text[6] == 'E' &&
        (text[7] == '+' || text[7] == '-') && digit_at(8) < 10 && digit_at(9) < 10))
    return false;
  const unsigned mantissa =
      digit_at(0) * 10000 + digit_at(2) * 1000 + digit_at(3) * 100 + digit_at(4) * 10 + digit_at(5);
  const int exponent = static_cast<int>(digit_at(8) * 10 + digit_at(9));
  const int power = (text[7] == '-' ? -exponent : exponent) - 4;
  if (power < -kExactPowerOf10 || power > kExactPowerOf10) return false;
  const auto m = static_cast<float>(mantissa);
  magnitude = power < 0 ? m / kExactPowersOf10[-power] : m * kExactPowersOf10[power];
  return true;
}

}  // namespace common
