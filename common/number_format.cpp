#include "common/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/number_exact.h"

namespace common {
namespace {

// The exact decimal value of a nonzero finite float: significant digits
// d0.d1d2... times 10^exponent, followed by zeros up to kDigits. A float is
// M * 2^j with M below 2^24. For j >= 0 it is an integer of at most
// 8 + 0.302 j digits; for j = -k its exact expansion M * 5^k / 10^k has at
// most 8 + 0.7 k significant digits (at most 112). Printing the exactly
// converted double with that many digits in scientific form loses nothing.
struct ExactDecimal {
  static constexpr int kDigits = 121;
  std::array<char, kDigits> digits{};
  int exponent = 0;
};

ExactDecimal exact_decimal(float magnitude) {
  int binary_exponent = 0;
  std::frexp(magnitude, &binary_exponent);  // magnitude = f * 2^e, f in [0.5, 1)
  const int j = binary_exponent - 24;
  const int digits = j >= 0 ? 9 + (31 * j) / 100 : 9 + (7 * -j + 9) / 10;
  const int precision = std::min(ExactDecimal::kDigits - 1, digits);
  char buf[160];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude),
                                 std::chars_format::scientific, precision);
  ExactDecimal e;
  e.digits.fill('0');
  const char* p = buf;
  int n = 0;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') e.digits[static_cast<std::size_t>(n++)] = *p;
  }
  ++p;  // 'e'
  std::from_chars(*p == '+' ? p + 1 : p, res.ptr, e.exponent);
  return e;
}

// Keeps the first `keep` significant digits of an exact decimal, rounding the
// rest half away from zero (with exact digits: a next digit of 5 or more rounds
// up). `carry` tells that rounding added a leading digit (nines rounded up to
// "1000..."), so the result then has keep + 1 digits. With keep 0 the result is
// "1" or empty, with keep below 0 always empty.
std::string round_digits(const ExactDecimal& e, int keep, bool& carry) {
  carry = false;
  if (keep <= 0) {
    // Only the digit weights below the first significant digit are kept.
    if (keep == 0 && e.digits[0] >= '5') {
      carry = true;
      return "1";
    }
    return "";
  }
  std::string out;
  const int available = ExactDecimal::kDigits;
  for (int i = 0; i < keep; ++i)
    out.push_back(i < available ? e.digits[static_cast<std::size_t>(i)] : '0');
  if (keep < available && e.digits[static_cast<std::size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && out[static_cast<std::size_t>(i)] == '9')
      out[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++out[static_cast<std::size_t>(i)];
    } else {
      out.insert(out.begin(), '1');
      carry = true;
    }
  }
  return out;
}

void right_align(std::string& out, std::string_view text, int w) {
  const int pad = w - static_cast<int>(text.size());
  if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
  out.append(text);
}

__extension__ typedef unsigned __int128 U128;

constexpr int kMaxPow5 = 55;  // 5^55 < 2^128

constexpr std::array<U128, kMaxPow5 + 1> make_powers_of_5() {
  std::array<U128, kMaxPow5 + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPow5; ++i)
    p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)] * 5;
  return p;
}
constexpr std::array<U128, kMaxPow5 + 1> kPow5 = make_powers_of_5();

int bit_width(U128 x) {
  int n = 0;
  while (x != 0) {
    x >>= 1;
    ++n;
  }
  return n;
}

// round(magnitude * 10^s), halves away from zero, computed exactly in 128-bit
// integers. Returns false when the numbers involved do not fit; the caller
// then takes the decimal-expansion path.
bool scaled_round(float magnitude, int s, U128& result) {
  int e2 = 0;
  const float f = std::frexp(magnitude, &e2);  // magnitude = f * 2^e2
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(f, 24));
  int p2 = e2 - 24;  // magnitude = mantissa * 2^p2 exactly
  U128 num = mantissa;
  U128 den = 1;
  if (s >= 0) {
    if (s > 44) return false;  // keeps mantissa * 5^s below 2^128
    num *= kPow5[static_cast<std::size_t>(s)];
  } else {
    if (-s > kMaxPow5) return false;
    den = kPow5[static_cast<std::size_t>(-s)];
  }
  p2 += s;
  if (p2 >= 0) {
    if (bit_width(num) + p2 > 127) return false;
    num <<= p2;
  } else {
    if (bit_width(den) - p2 > 127) return false;
    den <<= -p2;
  }
  U128 q = num / den;
  const U128 r = num % den;
  if (r >= den - r) ++q;  // r >= den / 2: round half away from zero
  result = q;
  return true;
}

std::string decimal_digits(U128 x) {
  if (x <= UINT64_MAX) {  // the usual case: 64-bit division is far cheaper
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(x));
    return std::string(buf, res.ptr);
  }
  char buf[48];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(x % 10));
    x /= 10;
  } while (x != 0);
  return std::string(p, buf + sizeof buf);
}

U128 power_of_10(int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Infinity and NaN: the long spelling where the field has room, else the short.
bool append_non_finite(std::string& out, float value, int w) {
  if (std::isnan(value)) {
    right_align(out, "NaN", w);
    return true;
  }
  if (std::isinf(value)) {
    const bool neg = std::signbit(value);
    std::string_view long_text = neg ? "-Infinity" : "Infinity";
    std::string_view short_text = neg ? "-Inf" : "Inf";
    right_align(out, static_cast<int>(long_text.size()) <= w ? long_text : short_text, w);
    return true;
  }
  return false;
}

// Digits of round(|value| * 10^d), at least d + 1 of them (leading zeros added).
std::string scaled_units(float magnitude, int d) {
  std::string units;
  U128 fast = 0;
  if (magnitude != 0.0f && scaled_round(magnitude, d, fast)) {
    units = decimal_digits(fast);
  } else if (magnitude != 0.0f) {
    const ExactDecimal e = exact_decimal(magnitude);
    bool carry = false;
    const int keep = e.exponent + d + 1;
    units = round_digits(e, keep, carry);
  }
  if (static_cast<int>(units.size()) < d + 1)
    units.insert(0, static_cast<std::size_t>(d + 1) - units.size(), '0');
  return units;
}

void append_exponent_part(std::string& text, int exponent) {
  const int mag = std::abs(exponent);
  if (mag <= 99) {
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    text.push_back(static_cast<char>('0' + mag / 10));
    text.push_back(static_cast<char>('0' + mag % 10));
  } else {
    text.push_back(exponent < 0 ? '-' : '+');
    text.append(std::to_string(mag));
  }
}

// The first n significant digits of magnitude (rounded half away from zero)
// and the decimal exponent of the first, through scaled_round. Returns false
// when that cannot be computed in 128 bits.
bool significant_digits_128(float magnitude, int n, std::string& digits, int& exponent) {
  int x = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
  const U128 low = power_of_10(n - 1);
  const U128 high = low * 10;
  // The estimate of x can be one off near powers of ten; a result of n + 1
  // digits (also when rounding carried into a new digit) means one more.
  for (int attempt = 0; attempt < 3; ++attempt) {
    U128 r = 0;
    if (!scaled_round(magnitude, n - 1 - x, r)) return false;
    if (r >= high) {
      ++x;
    } else if (r < low) {
      --x;
    } else {
      digits = decimal_digits(r);
      exponent = x;
      return true;
    }
  }
  return false;
}

// The first n significant digits of a nonzero finite magnitude, rounded half
// away from zero, and the decimal exponent of the first.
void significant_digits(float magnitude, int n, std::string& digits, int& exponent) {
  if (significant_digits_128(magnitude, n, digits, exponent)) return;
  const ExactDecimal e = exact_decimal(magnitude);
  bool carry = false;
  digits = round_digits(e, n, carry);
  exponent = e.exponent;
  if (carry) {  // nines rounded up: "1000..." one digit longer
    digits.pop_back();
    ++exponent;
  }
}

// --- The common path: 64-bit integers, no heap.
//
// A finite float is m * 2^e with an integer m below 2^24. For a decimal scale
// s, m * 2^e * 10^s = m * 5^s * 2^(e + s) is a fraction num / den whose
// numerator and denominator are products of m, a power of 5 and a power of 2.
// Whenever both fit in 64 bits the quotient and its remainder give the result
// rounded half away from zero exactly (the remainder is compared with the
// rest of the denominator, which is the exact tie test). That covers every
// fixed field up to 12 decimals for values up to about 10^6, and the
// significant digits of every value from about 10^-9 to 10^9; the other
// values take the general path above.

constexpr int kMaxPow5In64 = 27;  // 5^27 < 2^63

constexpr std::array<std::uint64_t, kMaxPow5In64 + 1> make_powers_of_5_64() {
  std::array<std::uint64_t, kMaxPow5In64 + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}
constexpr std::array<std::uint64_t, kMaxPow5In64 + 1> kPow5In64 = make_powers_of_5_64();

constexpr std::array<std::uint64_t, 20> make_powers_of_10_64() {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr std::array<std::uint64_t, 20> kPow10In64 = make_powers_of_10_64();

// Splits a finite, non-negative float into m * 2^e.
void split_float(float magnitude, std::uint32_t& m, int& e) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 23);
  m = bits & 0x7FFFFFu;
  if (biased == 0) {
    e = -149;  // subnormal
  } else {
    m |= 0x800000u;
    e = biased - 150;
  }
}

// round(m * 2^e * 10^s), halves away from zero. False when the numbers do
// not fit in 64 bits.
inline bool scaled_round_64(std::uint32_t m, int e, int s, std::uint64_t& result) {
  std::uint64_t num = m;
  std::uint64_t den = 1;
  if (s > kMaxPow5In64 || -s > kMaxPow5In64) return false;
  if (s >= 0) {
    if (__builtin_mul_overflow(num, kPow5In64[static_cast<std::size_t>(s)], &num)) return false;
  } else {
    den = kPow5In64[static_cast<std::size_t>(-s)];
  }
  const int shift = e + s;
  if (shift >= 0) {
    if (shift >= 64 || (num >> (63 - shift)) > 1) return false;  // num << shift must fit
    num <<= shift;
  } else if (den == 1) {
    // A power of two below: the quotient is a shift, the tie a bit test.
    const int k = -shift;
    if (k > 64) {
      result = 0;  // num < 2^64 lies below half of 2^k
      return true;
    }
    if (k == 64) {
      result = num >> 63;
      return true;
    }
    const std::uint64_t rest = num & ((std::uint64_t{1} << k) - 1);
    result = (num >> k) + (rest >= (std::uint64_t{1} << (k - 1)) ? 1 : 0);
    return true;
  } else {
    const int k = -shift;
    if (k >= 64 || (den >> (63 - k)) > 0) return false;  // den << k must stay below 2^63
    den <<= k;
  }
  const std::uint64_t q = num / den;
  const std::uint64_t r = num % den;
  result = q + (r >= den - r ? 1 : 0);
  return true;
}

// The decimal exponent of m * 2^e (m > 0), or one less near a power of ten
// (the caller corrects that from the rounded digits).
int decimal_exponent_estimate(float magnitude, std::uint32_t m, int e) {
  // 10^k as doubles for k = -46 .. 39, the range of floats.
  static constexpr double kPow10[] = {
      1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34,
      1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
      1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,
      1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
      1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,
      1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,
      1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39};
  constexpr int kLowest = -46;
  // m * 2^e lies in [2^(e2 - 1), 2^e2); floor((e2 - 1) * log10(2)) is the
  // exponent or one less.
  const int e2 = e + std::bit_width(m);
  int x = ((e2 - 1) * 1233) >> 12;
  if (static_cast<double>(magnitude) >= kPow10[x + 1 - kLowest]) ++x;
  return x;
}

// The first n significant digits (n <= 18) of m * 2^e (m > 0), rounded half
// away from zero, as an integer of exactly n digits, and the decimal exponent
// of the first. False when 64 bits do not suffice.
inline bool significant_digits_64(float magnitude, std::uint32_t m, int e, int n,
                                  std::uint64_t& digits, int& exponent) {
  int x = decimal_exponent_estimate(magnitude, m, e);
  const std::uint64_t low = kPow10In64[static_cast<std::size_t>(n - 1)];
  const std::uint64_t high = kPow10In64[static_cast<std::size_t>(n)];
  // A result of n + 1 digits (also when rounding carried into a new digit)
  // means one more; fewer than n digits, one less.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::uint64_t r = 0;
    if (!scaled_round_64(m, e, n - 1 - x, r)) return false;
    if (r >= high) {
      ++x;
    } else if (r < low) {
      --x;
    } else {
      digits = r;
      exponent = x;
      return true;
    }
  }
  return false;
}

// "00" "01" ... "99": two digits per table read.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Writes exactly `count` decimal digits of v (below 10^count; leading zeros)
// ending just before `end`.
template <typename Unsigned>
inline void digits_before(char* end, Unsigned v, int count) {
  while (count >= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[static_cast<std::size_t>(2 * (v % 100))], 2);
    v /= 100;
    count -= 2;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v);
}

// The eight decimal digits of n < 10^8 (leading zeros included), one
// character per byte, the first in the lowest: n split in halves of four
// digits, each half in pairs, each pair in digits, every lane at once (the
// divisions by 10^4, 100 and 10 are multiplications exact for these ranges).
inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t high = (static_cast<std::uint64_t>(n) * 109951163) >> 40;  // n / 10^4
  std::uint64_t v = high | ((n - high * 10000) << 32);
  const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007Fu;  // x / 100
  v = hundreds | ((v - hundreds * 100) << 16);
  const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Fu;  // x / 10
  v = tens | ((v - tens * 10) << 8);
  return v + 0x3030303030303030u;
}

// Eight characters, the first in the lowest byte, stored at `at`.
inline void put_eight(char* at, std::uint64_t text) {
  if constexpr (std::endian::native == std::endian::big) text = __builtin_bswap64(text);
  std::memcpy(at, &text, 8);
}

// Decimal digits of v (at least one).
inline int digit_count(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPow10In64[static_cast<std::size_t>(n)]) ++n;
  return n;
}

// Blanks before a text of `length` characters in a field of w columns;
// returns where the text starts.
inline char* pad_to_width(char* at, int length, int w) {
  if (length >= w) return at;
  const auto pad = static_cast<std::size_t>(w - length);
  std::memset(at, ' ', pad);
  return at + pad;
}

// --- Five significant digits (1PEw.4): one multiplication, no division.
//
// With m normalised to 24 bits, m * 2^e lies in [2^(g-1), 2^g) for g = e + 24,
// and its decimal exponent is x0 = floor((g - 1) log10 2) or x0 + 1. Twice the
// scaled value, 2 * m * 2^e * 10^s, is m times a 64-bit multiplier P_s (10^s
// normalised to [2^63, 2^64), rounded up) shifted right, and
// round(y) = (floor(2y) + 1) / 2 rounds halves away from zero. Which of x0
// and x0 + 1 to take (x0 + 1 also where five digits round up to 100000) is a
// comparison of m with a threshold per binary exponent, found when the
// program is compiled, so that one multiplication gives the digits.
//
// The floor taken from the product is exact as long as the multiplier's error
// stays below the distance from 2y to the next integer: 10^s up to 10^27 is
// exact in 64 bits (5^27 < 2^64), and for 10^-t the gap is at least 1 / 5^t,
// which 64 bits resolve up to t = 18. Outside that range (values below about
// 10^-23 or above 10^22), zeros, subnormals and fields wider than the text
// take the 64-bit path above.

struct Multiplier {
  std::uint64_t p = 0;  // 10^s ~ p * 2^b
  int b = 0;
};

constexpr int kLowestScale = -18;
constexpr int kHighestScale = 27;

constexpr std::array<Multiplier, kHighestScale - kLowestScale + 1> kMultipliers = [] {
  std::array<Multiplier, kHighestScale - kLowestScale + 1> t{};
  for (int s = kLowestScale; s <= kHighestScale; ++s) {
    Multiplier& entry = t[static_cast<std::size_t>(s - kLowestScale)];
    if (s >= 0) {
      std::uint64_t five = 1;
      for (int i = 0; i < s; ++i) five *= 5;
      const int z = std::countl_zero(five);
      entry.p = five << z;
      entry.b = s - z;
    } else {
      U128 five = 1;
      for (int i = 0; i < -s; ++i) five *= 5;
      int bits = 0;
      for (U128 f = five; f != 0; f >>= 1) ++bits;
      const int l = 63 + bits;  // 2^l / 5^t lies in (2^63, 2^64)
      const U128 whole = (U128{1} << l) / five;
      const bool rest = whole * five != (U128{1} << l);
      entry.p = static_cast<std::uint64_t>(whole) + (rest ? 1 : 0);
      entry.b = s - l;
    }
  }
  return t;
}();

// floor(2 * m * 2^e * 10^s) for the entry of s.
constexpr std::uint64_t doubled_scaled(std::uint32_t m, int e, const Multiplier& mult) {
  const U128 product = static_cast<U128>(m) * mult.p;
  const int k = -(e + 1 + mult.b);  // from 65 to 77 for the results used here
  return static_cast<std::uint64_t>(product >> 64) >> (k - 64);
}

template <int kDecimals>
char* put_exponent_fast(char* at, float value, int w, int decimals);
[[gnu::noinline]] char* put_exponent_general(char* at, float value, int w, int d);

// Zeros, subnormals, non-finite values and the values beyond the multipliers.
[[gnu::noinline]] char* put_exponent_4_rare(char* at, float value, int w) {
  char* end = put_exponent_fast<4>(at, value, w, 4);
  return end != nullptr ? end : put_exponent_general(at, value, w, 4);
}

// The smallest 24-bit mantissa, per biased exponent, whose value rounds to
// 100000 or more at the scale s = 4 - x0: from there on the decimal exponent
// is x0 + 1 (2^24 where no mantissa does).
constexpr std::array<std::uint32_t, 256> kExponentUp = [] {
  std::array<std::uint32_t, 256> t{};
  for (int biased = 0; biased < 256; ++biased) {
    const int e = biased - 150;
    const int index = 4 - (((e + 23) * 1233) >> 12) - kLowestScale;
    std::uint32_t low = 0x800000u;
    std::uint32_t high = 0x1000000u;
    if (biased >= 1 && biased <= 254 && index >= 0 && index <= kHighestScale - kLowestScale) {
      const Multiplier& mult = kMultipliers[static_cast<std::size_t>(index)];
      while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (((doubled_scaled(mid, e, mult) + 1) >> 1) >= 100000) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
    } else {
      low = high;
    }
    t[static_cast<std::size_t>(biased)] = low;
  }
  return t;
}();

// What 1PEw.4 needs of a binary exponent, found when the program is
// compiled: the decimal exponent x0 or x0 + 1 (from the mantissa `up` on),
// and for each the multiplier of s = 4 - exponent and the shift that takes
// twice the scaled value from the top 64 bits of the product. Only the
// binary exponents whose both decimal exponents have a multiplier are held.
struct ExponentStep {
  std::array<std::uint64_t, 2> p;
  std::uint32_t up;
  std::int8_t x0;
  std::array<std::uint8_t, 2> shift;
};

constexpr int decimal_exponent_below(int biased) {
  return ((biased - 127) * 1233) >> 12;  // x0 of the binary exponent
}
constexpr bool has_multiplier(int exponent) {
  return 4 - exponent >= kLowestScale && 4 - exponent <= kHighestScale;
}
constexpr int kFirstStep = [] {
  int b = 1;
  while (!has_multiplier(decimal_exponent_below(b))) ++b;
  return b;
}();
constexpr int kLastStep = [] {
  int b = kFirstStep;
  while (b + 1 <= 254 && has_multiplier(decimal_exponent_below(b + 1) + 1)) ++b;
  return b;
}();

constexpr std::array<ExponentStep, kLastStep - kFirstStep + 1> kExponentSteps = [] {
  std::array<ExponentStep, kLastStep - kFirstStep + 1> t{};
  for (int biased = kFirstStep; biased <= kLastStep; ++biased) {
    ExponentStep& step = t[static_cast<std::size_t>(biased - kFirstStep)];
    const int e = biased - 150;
    const int x0 = decimal_exponent_below(biased);
    step.x0 = static_cast<std::int8_t>(x0);
    step.up = kExponentUp[static_cast<std::size_t>(biased)];
    for (int up = 0; up < 2; ++up) {
      const Multiplier& mult = kMultipliers[static_cast<std::size_t>(4 - (x0 + up) - kLowestScale)];
      step.p[static_cast<std::size_t>(up)] = mult.p;
      step.shift[static_cast<std::size_t>(up)] = static_cast<std::uint8_t>(-(e + 1 + mult.b) - 64);
    }
  }
  return t;
}();

// "E-23" ... "E+22": the exponent parts of the decimal exponents above.
constexpr int kLowestExponent = 4 - kHighestScale;
constexpr std::array<std::array<char, 4>, kHighestScale - kLowestScale + 1> kExponentText = [] {
  std::array<std::array<char, 4>, kHighestScale - kLowestScale + 1> t{};
  for (int x = kLowestExponent; x <= 4 - kLowestScale; ++x) {
    const int mag = x < 0 ? -x : x;
    t[static_cast<std::size_t>(x - kLowestExponent)] = {'E', x < 0 ? '-' : '+',
                                                        static_cast<char>('0' + mag / 10),
                                                        static_cast<char>('0' + mag % 10)};
  }
  return t;
}();

// 1PEw.4: five significant digits.
inline char* put_exponent_4(char* at, float value, int w) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  const auto negative = static_cast<int>(bits >> 31);
  // Binary exponents with a step (normal numbers from about 10^-23 to 10^22),
  // in a field without blanks.
  if (biased - kFirstStep > static_cast<std::uint32_t>(kLastStep - kFirstStep) || w > 10 + negative)
    return put_exponent_4_rare(at, value, w);
  const ExponentStep& step = kExponentSteps[biased - kFirstStep];
  const std::uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const std::size_t up = m >= step.up ? 1 : 0;
  const int exponent = step.x0 + static_cast<int>(up);
  const auto high64 = static_cast<std::uint64_t>((static_cast<U128>(m) * step.p[up]) >> 64);
  const auto digits = static_cast<std::uint32_t>(((high64 >> step.shift[up]) + 1) >> 1);
  // Text: [-]d.ddddE+dd
  char* const lead = at + negative;
  const std::uint32_t high = digits / 10000;
  const std::uint32_t low = digits - high * 10000;
  const std::uint32_t pair1 = low / 100;
  at[0] = '-';  // overwritten by the first digit when positive
  lead[0] = static_cast<char>('0' + high);
  lead[1] = '.';
  std::memcpy(lead + 2, &kDigitPairs[2 * pair1], 2);
  std::memcpy(lead + 4, &kDigitPairs[2 * (low - pair1 * 100)], 2);
  std::memcpy(lead + 6, kExponentText[static_cast<std::size_t>(exponent - kLowestExponent)].data(),
              4);
  return lead + 10;
}

constexpr int kFastFixedDecimals = 12;
constexpr int kFastExponentDecimals = 16;

// The fields written at `at` through 64-bit arithmetic, or null when the
// value needs the general path. kDecimals is d where the caller knows it
// (the loops over digits then unroll), or -1.
template <int kDecimals>
char* put_fixed_fast(char* at, float value, int w, int decimals) {
  const int d = kDecimals >= 0 ? kDecimals : decimals;
  if (d > kFastFixedDecimals || !std::isfinite(value)) return nullptr;
  std::uint32_t m = 0;
  int e = 0;
  split_float(std::fabs(value), m, e);
  std::uint64_t units = 0;
  if (!scaled_round_64(m, e, d, units)) return nullptr;
  // Text: [-][integer digits or a lone zero].decimals, its length known
  // before any of it is written.
  const std::uint64_t scale = kPow10In64[static_cast<std::size_t>(d)];
  const std::uint64_t whole = units / scale;
  const int negative = value < 0.0f ? 1 : 0;
  // A lone zero before the point, where a column is free.
  const int whole_digits = whole != 0 ? digit_count(whole) : (negative + 2 + d <= w ? 1 : 0);
  const int length = negative + whole_digits + 1 + d;
  char* const first = pad_to_width(at, length, w);
  char* const end = first + length;
  char* const point = end - d - 1;
  digits_before(end, units - whole * scale, d);
  *point = '.';
  digits_before(point, whole, whole_digits);
  if (negative != 0) *first = '-';
  return end;
}

template <int kDecimals>
char* put_exponent_fast(char* at, float value, int w, int decimals) {
  const int d = kDecimals >= 0 ? kDecimals : decimals;
  if (d > kFastExponentDecimals || !std::isfinite(value)) return nullptr;
  std::uint64_t digits = 0;
  int exponent = 0;
  const int negative = value < 0.0f ? 1 : 0;
  if (value != 0.0f) {
    const float magnitude = std::fabs(value);
    std::uint32_t m = 0;
    int e = 0;
    split_float(magnitude, m, e);
    if (!significant_digits_64(magnitude, m, e, d + 1, digits, exponent)) return nullptr;
  }
  // Text: [-]d.ddddE+dd
  const int length = negative + 2 + d + 4;
  char* const first = pad_to_width(at, length, w);
  char* const end = first + length;
  char* const mark = end - 4;
  const std::uint64_t lead = digits / kPow10In64[static_cast<std::size_t>(d)];
  digits_before(mark, digits - lead * kPow10In64[static_cast<std::size_t>(d)], d);
  mark[-d - 1] = '.';
  mark[-d - 2] = static_cast<char>('0' + lead);
  if (negative != 0) *first = '-';
  const int mag = exponent < 0 ? -exponent : exponent;  // at most 45 for a float
  mark[0] = 'E';
  mark[1] = exponent < 0 ? '-' : '+';
  std::memcpy(mark + 2, &kDigitPairs[static_cast<std::size_t>(2 * mag)], 2);
  return end;
}

// The fields made by the general path, copied to `at`.
[[gnu::noinline]] char* put_fixed_general(char* at, float value, int w, int d) {
  std::string text;
  append_fixed_exact(text, value, w, d);
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

[[gnu::noinline]] char* put_exponent_general(char* at, float value, int w, int d) {
  std::string text;
  append_exponent_exact(text, value, w, d);
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Fw.d for a known d and a magnitude below 8 that fills the field without
// blanks: m * 10^d * 2^e = (m * 5^d) * 2^(e + d) with e + d < 0, rounded by a
// shift (halves up, with the half added); one digit before the point.
template <int kDecimals>
[[gnu::noinline]] char* put_fixed_rare(char* at, float value, int w) {
  char* const end = put_fixed_fast<kDecimals>(at, value, w, kDecimals);
  return end != nullptr ? end : put_fixed_general(at, value, w, kDecimals);
}

template <int kDecimals>
inline char* put_fixed_short(char* at, float value, int w) {
  static_assert(kDecimals >= 0 && kDecimals <= 7);  // the digits in eight characters
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  if (biased >= 130) return put_fixed_rare<kDecimals>(at, value, w);  // 8 or more, or not finite
  const std::uint32_t normal = biased != 0 ? 1 : 0;
  const std::uint32_t m = (bits & 0x7FFFFFu) | (normal << 23);
  const int e = static_cast<int>(biased + (1 - normal)) - 150;
  const std::uint64_t n = m * kPow5In64[kDecimals];             // below 2^52
  const int k = -(e + kDecimals) < 63 ? -(e + kDecimals) : 63;  // at least 8
  const std::uint64_t units = (n + (std::uint64_t{1} << (k - 1))) >> k;
  constexpr std::uint64_t kScale = kPow10In64[kDecimals];
  const int negative = value < 0.0f ? 1 : 0;
  // A lone zero before the point, where a column is free.
  const int whole_digits = units >= kScale || negative + 2 + kDecimals <= w ? 1 : 0;
  const int length = negative + whole_digits + 1 + kDecimals;
  if (length < w) return put_fixed_rare<kDecimals>(at, value, w);
  // The whole digit (units are at most 8 * 10^kDecimals) and the decimals,
  // from the lowest byte.
  const std::uint64_t digits =
      eight_digits(static_cast<std::uint32_t>(units)) >> (8 * (7 - kDecimals));
  at[0] = '-';                                       // overwritten when positive
  at[negative] = static_cast<char>(digits);          // overwritten by the point without it
  char* const point = at + negative + whole_digits;  // or by the point without it
  // The point and the decimals in one store (bytes past them are left over
  // in the room of the field).
  put_eight(point, (digits & ~std::uint64_t{0xFF}) | '.');
  return point + 1 + kDecimals;
}

// Fixed fields of other decimals.
[[gnu::noinline]] char* put_fixed_other(char* at, float value, int w, int d) {
  char* const end = put_fixed_fast<-1>(at, value, w, d);
  return end != nullptr ? end : put_fixed_general(at, value, w, d);
}

// Exponent fields of other decimals.
[[gnu::noinline]] char* put_exponent_other(char* at, float value, int w, int d) {
  char* const end = put_exponent_fast<-1>(at, value, w, d);
  return end != nullptr ? end : put_exponent_general(at, value, w, d);
}

}  // namespace

// The decimals of the output files' fields (F7.4, F9.7, 1PE10.4) get a
// version of their own.
char* put_fixed(char* at, float value, int w, int d) {
  if (d == 7) return put_fixed_short<7>(at, value, w);
  if (d == 4) return put_fixed_short<4>(at, value, w);
  return put_fixed_other(at, value, w, d);
}

char* put_exponent(char* at, float value, int w, int d) {
  return d == 4 ? put_exponent_4(at, value, w) : put_exponent_other(at, value, w, d);
}

void append_fixed(std::string& out, float value, int w, int d) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(max_fixed_length(w, d)));
  out.resize(static_cast<std::size_t>(put_fixed(out.data() + at, value, w, d) - out.data()));
}

void append_exponent(std::string& out, float value, int w, int d) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(max_exponent_length(w, d)));
  out.resize(static_cast<std::size_t>(put_exponent(out.data() + at, value, w, d) - out.data()));
}

void append_fixed_exact(std::string& out, float value, int w, int d) {
  if (append_non_finite(out, value, w)) return;
  const bool negative = value < 0.0f;
  const std::string units = scaled_units(std::fabs(value), d);
  const std::size_t int_len = units.size() - static_cast<std::size_t>(d);
  std::size_t first = 0;
  while (first < int_len && units[first] == '0') ++first;

  std::string text;
  if (negative) text.push_back('-');
  if (first < int_len) {
    text.append(units, first, int_len - first);
  } else if (static_cast<int>(text.size()) + 2 + d <= w) {
    text.push_back('0');  // a lone zero before the point, where a column is free
  }
  text.push_back('.');
  text.append(units, int_len, static_cast<std::size_t>(d));
  right_align(out, text, w);
}

void append_exponent_exact(std::string& out, float value, int w, int d) {
  if (append_non_finite(out, value, w)) return;
  std::string text;
  if (value == 0.0f) {
    text = "0.";
    text.append(static_cast<std::size_t>(d), '0');
    append_exponent_part(text, 0);
    right_align(out, text, w);
    return;
  }
  if (value < 0.0f) text.push_back('-');
  std::string digits;
  int exponent = 0;
  significant_digits(std::fabs(value), d + 1, digits, exponent);
  text.push_back(digits[0]);
  text.push_back('.');
  text.append(digits, 1, std::string::npos);
  append_exponent_part(text, exponent);
  right_align(out, text, w);
}

void append_integer(std::string& out, std::int64_t value, int w) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  right_align(out, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), w);
}

void append_list_integer(std::string& out, std::int64_t value) {
  append_integer(out, value, 11);
}

void append_list_real(std::string& out, float value) {
  if (append_non_finite(out, value, 15)) return;
  std::string text;
  if (value == 0.0f) {
    right_align(out, "0.0000000", 11);
    out.append(4, ' ');
    return;
  }
  if (value < 0.0f) text.push_back('-');
  std::string digits;
  int exponent = 0;
  significant_digits(std::fabs(value), 8, digits, exponent);
  if (exponent >= -1 && exponent <= 7) {
    // Fixed form, eight significant digits.
    if (exponent < 0) {
      text.append("0.");
      text.append(digits);
    } else {
      text.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
      text.push_back('.');
      text.append(digits, static_cast<std::size_t>(exponent) + 1, std::string::npos);
    }
    right_align(out, text, 11);
    out.append(4, ' ');
    return;
  }
  significant_digits(std::fabs(value), 9, digits, exponent);
  text.push_back(digits[0]);
  text.push_back('.');
  text.append(digits, 1, std::string::npos);
  append_exponent_part(text, exponent);
  right_align(out, text, 15);
}

}  // namespace common
