// Reading numbers out of fixed-width fields of a record.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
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
inline bool scale_exponent_digits(unsigned mantissa, char sign, int exponent, float& magnitude) {
  const int power = (sign == '-' ? -exponent : exponent) - 4;
  if (power < -kExactPowerOf10 || power > kExactPowerOf10) return false;
  const auto m = static_cast<float>(mantissa);
  magnitude = power < 0 ? m / kExactPowersOf10[-power] : m * kExactPowersOf10[power];
  return true;
}

// The same, one column at a time.
inline bool read_exponent_digits_by_column(const char* text, float& magnitude) {
  if constexpr (!kFloatPrecisionArithmetic) return false;
  const auto digit_at = [&](int i) { return static_cast<unsigned>(text[i] - '0'); };
  if (!(digit_at(0) < 10 && text[1] == '.' && digit_at(2) < 10 && digit_at(3) < 10 &&
        digit_at(4) < 10 && digit_at(5) < 10 && text[6] == 'E' &&
        (text[7] == '+' || text[7] == '-') && digit_at(8) < 10 && digit_at(9) < 10))
    return false;
  const unsigned mantissa =
      digit_at(0) * 10000 + digit_at(2) * 1000 + digit_at(3) * 100 + digit_at(4) * 10 + digit_at(5);
  return scale_exponent_digits(mantissa, text[7], static_cast<int>(digit_at(8) * 10 + digit_at(9)),
                               magnitude);
}

inline bool read_exponent_digits(const char* text, float& magnitude) {
  if constexpr (!kFloatPrecisionArithmetic) return false;
  if constexpr (std::endian::native != std::endian::little)
    return read_exponent_digits_by_column(text, magnitude);
  // Eight columns at once, "d.ddddE" and the sign, then the two exponent
  // digits. Every digit column must hold 3 in its high half and, once 6 is
  // added, still 3 there (no column can carry into the next: its high half
  // was 3); the other columns are first made to read "0".
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  constexpr std::uint64_t kSixes = 0x0606060606060606ULL;
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kDigitColumns = 0x0000FFFFFFFF00FFULL;  // columns 1, 3-6
  constexpr std::uint64_t kPointAndE = 0x00FF00000000FF00ULL;     // columns 2 and 7
  constexpr std::uint64_t kPointAndEText = (std::uint64_t{'E'} << 48) | (std::uint64_t{'.'} << 8);
  std::uint64_t head = 0;
  std::uint16_t tail = 0;
  std::memcpy(&head, text, 8);
  std::memcpy(&tail, text + 8, 2);
  const std::uint64_t digits = (head & kDigitColumns) | (kZeros & ~kDigitColumns);
  const auto all_digits = [&](std::uint64_t columns, std::uint64_t zeros) {
    return ((columns & kHighHalves) ^ zeros) == 0 &&
           (((columns + kSixes) & kHighHalves) ^ zeros) == 0;
  };
  const char sign = text[7];
  if (!(all_digits(digits, kZeros) && all_digits(tail, kZeros & 0xFFFF) &&
        (head & kPointAndE) == kPointAndEText && (sign == '+' || sign == '-')))
    return false;
  // The four digits after the point, as two numbers of two digits and then
  // one of four.
  std::uint64_t four = ((digits - kZeros) >> 16) & 0xFFFFFFFFULL;
  four = (four * 10 + (four >> 8)) & 0x00FF00FFULL;
  four = (four * 100 + (four >> 16)) & 0xFFFFULL;
  const auto first = static_cast<unsigned>(static_cast<unsigned char>(text[0]) - '0');
  const unsigned mantissa = first * 10000 + static_cast<unsigned>(four);
  const int exponent =
      (static_cast<int>(tail & 0xFF) - '0') * 10 + (static_cast<int>(tail >> 8) - '0');
  return scale_exponent_digits(mantissa, sign, exponent, magnitude);
}

}  // namespace common
