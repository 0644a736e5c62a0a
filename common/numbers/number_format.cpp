#include "common/numbers/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "common/numbers/number_exact.h"

// Each edit descriptor has one algorithm, in two forms that round alike:
//
// - the exact form works on the float's exact decimal expansion, digit by
//   digit, and takes any value and any number of decimals;
// - the fast form works in 64-bit integers on the float's mantissa and
//   exponent: Fw.d scales by 5^d and a shift, 1PEw.d by one multiplication
//   with a 64-bit multiplier of a power of ten. It answers only where its
//   arithmetic is exact (it says so otherwise, and the exact form answers).
//
// Both round the exact binary value, halves away from zero.
// tools/number_paths_check compares the two over every float for each field
// the programs write; docs/performance.md gives the figure.

namespace common {
namespace {

// --- The exact form.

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

// Digits of round(magnitude * 10^d), at least d + 1 of them (leading zeros
// added).
std::string exact_units(float magnitude, int d) {
  std::string units;
  if (magnitude != 0.0f) {
    const ExactDecimal e = exact_decimal(magnitude);
    bool carry = false;
    units = round_digits(e, e.exponent + d + 1, carry);
  }
  if (static_cast<int>(units.size()) < d + 1)
    units.insert(0, static_cast<std::size_t>(d + 1) - units.size(), '0');
  return units;
}

// The first n significant digits of a nonzero finite magnitude, rounded half
// away from zero, and the decimal exponent of the first.
void exact_significant(float magnitude, int n, std::string& digits, int& exponent) {
  const ExactDecimal e = exact_decimal(magnitude);
  bool carry = false;
  digits = round_digits(e, n, carry);
  exponent = e.exponent;
  if (carry) {  // nines rounded up: "1000..." one digit longer
    digits.pop_back();
    ++exponent;
  }
}

void right_align(std::string& out, std::string_view text, int w) {
  const int pad = w - static_cast<int>(text.size());
  if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
  out.append(text);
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

// --- The fast form.

__extension__ typedef unsigned __int128 U128;

constexpr std::array<std::uint64_t, 28> kPow5In64 = [] {
  std::array<std::uint64_t, 28> p{};  // 5^27 < 2^63
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

constexpr std::array<std::uint64_t, 20> kPow10In64 = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// Fw.d: round(|value| * 10^d). A float is m * 2^e with an integer m below
// 2^24, and m * 2^e * 10^d = (m * 5^d) * 2^(e + d): below 2^52 for d up to
// kFastFixedDecimals, shifted left for large values (where the result stays
// below 2^63) or right, the half added first (a tie rounds up, away from
// zero). False for the values that do not fit and for infinities and NaN.
constexpr int kFastFixedDecimals = 12;

inline bool fixed_units(std::uint32_t bits, int d, std::uint64_t& units) {
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  const std::uint32_t normal = biased != 0 ? 1 : 0;
  const std::uint64_t m = (bits & 0x7FFFFFu) | (normal << 23);
  const int e = static_cast<int>(biased + (1 - normal)) - 150;
  const std::uint64_t n = m * kPow5In64[static_cast<std::size_t>(d)];
  const int shift = e + d;
  if (shift < 0) {
    // Beyond 63 the result is zero as at 63: n lies below 2^62.
    const int k = -shift < 63 ? -shift : 63;
    units = (n + (std::uint64_t{1} << (k - 1))) >> k;
    return true;
  }
  if (biased == 0xFFu || shift > 63 || (n >> (63 - shift)) != 0) return false;
  units = n << shift;
  return true;
}

// 1PEw.d: the first n significant digits of |value| as an integer of n
// digits, and the decimal exponent of the first.
//
// With m normalised to 24 bits, |value| lies in [2^g, 2^(g+1)) for
// g = biased - 127, and its decimal exponent is x0 = floor(g log10 2) or
// x0 + 1. Twice the value scaled by 10^s, z = 2 m 2^e 10^s, is m times a
// 64-bit multiplier P of 10^s (10^s = P 2^b, P in [2^63, 2^64), rounded up)
// shifted right, and round(z / 2) = (floor(z) + 1) / 2 rounds halves away
// from zero. Both scales, s = n - 1 - x0 and one less, are taken; the first
// gives n digits unless the value has the exponent x0 + 1 (or its digits
// round up to 10^n), and then the second does.
//
// The floor taken from the product is exact: for s from 0 to 27 the
// multiplier is 10^s itself (5^27 < 2^64). For s = -t the product exceeds z
// by less than z 2^-63, while a z that is not an integer lies at least
// 1 / (5^t 2^a) below the next one, z = M / (5^t 2^a) for an integer
// M = m 2^(e + 1 - t + a), a >= 0: the floor holds while M < 2^63, which
// z < 4 10^n gives wherever 4 10^n 5^t <= 2^63 (t up to 19 for five digits,
// 13 for nine). Outside these scales (values below about 10^-23 or above
// 10^23 for five digits), subnormals and zeros take the exact form.
struct Multiplier {
  std::uint64_t p = 0;  // 10^s = p * 2^b
  int b = 0;
};

constexpr int kFastSignificant = 17;  // 10^17 < 2^63 / 4
constexpr int kLowestScale = -24;     // one digit: 4 * 10 * 5^24 <= 2^63
constexpr int kHighestScale = 27;

constexpr std::array<Multiplier, kHighestScale - kLowestScale + 1> kMultipliers = [] {
  std::array<Multiplier, kHighestScale - kLowestScale + 1> t{};
  for (int s = kLowestScale; s <= kHighestScale; ++s) {
    Multiplier& entry = t[static_cast<std::size_t>(s - kLowestScale)];
    if (s >= 0) {
      const std::uint64_t five = kPow5In64[static_cast<std::size_t>(s)];
      const int z = std::countl_zero(five);
      entry.p = five << z;
      entry.b = s - z;
    } else {
      U128 five = 1;
      for (int i = 0; i < -s; ++i) five *= 5;
      const int l = 63 + static_cast<int>(std::bit_width(static_cast<std::uint64_t>(five)));
      const U128 whole = (U128{1} << l) / five;  // 2^l / 5^t lies in (2^63, 2^64)
      const bool rest = whole * five != (U128{1} << l);
      entry.p = static_cast<std::uint64_t>(whole) + (rest ? 1 : 0);
      entry.b = s - l;
    }
  }
  return t;
}();

// The lowest scale of n significant digits: -t for the largest t with
// 4 * 10^n * 5^t <= 2^63.
constexpr std::array<std::int8_t, kFastSignificant + 1> kLowestScaleOf = [] {
  std::array<std::int8_t, kFastSignificant + 1> t{};
  for (int n = 1; n <= kFastSignificant; ++n) {
    U128 bound = 4;
    for (int i = 0; i < n; ++i) bound *= 10;
    int lowest = 0;
    while (lowest - 1 >= kLowestScale && bound * 5 <= (U128{1} << 63)) {
      bound *= 5;
      --lowest;
    }
    t[static_cast<std::size_t>(n)] = static_cast<std::int8_t>(lowest);
  }
  return t;
}();

// round(m 2^e 10^s) for a scale in the table: the floor of twice the
// scaled value from the product's bits above k, then halved, a half up.
constexpr int doubled_shift(int e, int s) {
  return -(e + 1 + kMultipliers[static_cast<std::size_t>(s - kLowestScale)].b);
}
constexpr std::uint64_t scaled_round(std::uint64_t m, int e, int s) {
  const U128 product =
      static_cast<U128>(m) * kMultipliers[static_cast<std::size_t>(s - kLowestScale)].p;
  return (static_cast<std::uint64_t>(product >> doubled_shift(e, s)) + 1) >> 1;  // k from 28 to 91
}

constexpr int decimal_exponent_below(int biased) {
  return ((biased - 127) * 1233) >> 12;  // floor(g log10 2) for every float's g
}

// Whether the fast form takes the binary exponent for n digits: both scales
// in the table.
constexpr bool takes_binary_exponent(int biased, int n) {
  const int s = n - 1 - decimal_exponent_below(biased);
  return biased >= 1 && biased <= 254 && s <= kHighestScale &&
         s - 1 >= kLowestScaleOf[static_cast<std::size_t>(n)];
}

inline bool significant_units(std::uint32_t bits, int n, std::uint64_t& digits, int& exponent) {
  const auto biased = static_cast<int>((bits >> 23) & 0xFFu);
  if (!takes_binary_exponent(biased, n)) return false;
  const int x0 = decimal_exponent_below(biased);
  const int s = n - 1 - x0;
  const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int e = biased - 150;
  const std::uint64_t low = scaled_round(m, e, s);
  const bool up = low >= kPow10In64[static_cast<std::size_t>(n)];
  digits = up ? scaled_round(m, e, s - 1) : low;
  exponent = x0 + (up ? 1 : 0);
  return true;
}

// The same for a number of digits known when the program is compiled, with
// what each binary exponent needs found then: which mantissas take x0 + 1
// (from `up` on: the smallest whose digits at x0's scale round to 10^n, by
// the arithmetic above), and the multiplier and shift of both scales, so that
// one multiplication gives the digits. Its shifts take the product's top 64
// bits (k of 64 or more, which holds for up to six digits).
struct SignificantStep {
  std::array<std::uint64_t, 2> p;
  std::uint32_t up;
  std::int8_t x0;
  std::array<std::uint8_t, 2> shift;
};

template <int kDigits>
struct SignificantSteps {
  static constexpr int first = [] {
    int b = 1;
    while (!takes_binary_exponent(b, kDigits)) ++b;
    return b;
  }();
  static constexpr int last = [] {
    int b = first;
    while (b + 1 <= 254 && takes_binary_exponent(b + 1, kDigits)) ++b;
    return b;
  }();
  static constexpr std::array<SignificantStep, last - first + 1> steps = [] {
    std::array<SignificantStep, last - first + 1> t{};
    for (int biased = first; biased <= last; ++biased) {
      SignificantStep& step = t[static_cast<std::size_t>(biased - first)];
      const int e = biased - 150;
      const int x0 = decimal_exponent_below(biased);
      const int s = kDigits - 1 - x0;
      std::uint32_t low = 0x800000u;
      std::uint32_t high = 0x1000000u;
      while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (scaled_round(mid, e, s) >= kPow10In64[kDigits]) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
      step.up = low;
      step.x0 = static_cast<std::int8_t>(x0);
      for (int up = 0; up < 2; ++up) {
        const int k = doubled_shift(e, s - up);
        if (k < 64) throw "a shift below the product's top 64 bits";
        step.p[static_cast<std::size_t>(up)] =
            kMultipliers[static_cast<std::size_t>(s - up - kLowestScale)].p;
        step.shift[static_cast<std::size_t>(up)] = static_cast<std::uint8_t>(k - 64);
      }
    }
    return t;
  }();
};

template <int kDigits>
inline bool significant_units_of(std::uint32_t bits, std::uint64_t& digits, int& exponent) {
  using Steps = SignificantSteps<kDigits>;
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  if (biased - Steps::first > static_cast<std::uint32_t>(Steps::last - Steps::first)) return false;
  const SignificantStep& step = Steps::steps[biased - Steps::first];
  const std::uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const std::size_t up = m >= step.up ? 1 : 0;
  const auto top = static_cast<std::uint64_t>((static_cast<U128>(m) * step.p[up]) >> 64);
  digits = ((top >> step.shift[up]) + 1) >> 1;
  exponent = step.x0 + static_cast<int>(up);
  return true;
}

// --- Text.

// "00" "01" ... "99": two digits per table read.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// "E-45" ... "E+45": the exponent parts of the decimal exponents of floats.
constexpr std::array<std::array<char, 4>, 91> kExponentText = [] {
  std::array<std::array<char, 4>, 91> t{};
  for (int x = -45; x <= 45; ++x) {
    const int mag = x < 0 ? -x : x;
    t[static_cast<std::size_t>(x + 45)] = {'E', x < 0 ? '-' : '+',
                                           static_cast<char>('0' + mag / 10),
                                           static_cast<char>('0' + mag % 10)};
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

// The exact form's fields, copied to `at`.
[[gnu::noinline]] char* put_fixed_exact(char* at, float value, int w, int d) {
  std::string text;
  append_fixed_exact(text, value, w, d);
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

[[gnu::noinline]] char* put_exponent_exact(char* at, float value, int w, int d) {
  std::string text;
  append_exponent_exact(text, value, w, d);
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The text of Fw.d from round(|value| * 10^d): [-][integer digits or a lone
// zero].decimals, its length known before any of it is written; a lone zero
// before the point where a column is free.
[[gnu::noinline]] char* put_fixed_digits(char* at, std::uint64_t units, int negative, int w,
                                         int d) {
  const std::uint64_t scale = kPow10In64[static_cast<std::size_t>(d)];
  const std::uint64_t whole = units / scale;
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

// Fw.d. kDecimals is d where the caller knows it (the digit loops then
// unroll), or -1.
template <int kDecimals>
inline char* put_fixed_as(char* at, float value, int w, int decimals) {
  const int d = kDecimals >= 0 ? kDecimals : decimals;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  std::uint64_t units = 0;
  if (d > kFastFixedDecimals || !fixed_units(bits, d, units))
    return put_fixed_exact(at, value, w, d);
  const int negative = value < 0.0f ? 1 : 0;
  if constexpr (kDecimals >= 0 && kDecimals <= 7) {
    // One whole digit at most, filling the field: the whole digit and the
    // decimals in eight characters, from the lowest byte, in one store (the
    // room of a field holds the bytes it writes past them).
    constexpr std::uint64_t scale = kPow10In64[kDecimals];
    const int whole_digits = units >= scale || negative + 2 + d <= w ? 1 : 0;
    if (units < 10 * scale && negative + whole_digits + 1 + d >= w) {
      const std::uint64_t digits =
          eight_digits(static_cast<std::uint32_t>(units)) >> (8 * (7 - kDecimals));
      at[0] = '-';                                       // overwritten when positive
      at[negative] = static_cast<char>(digits);          // overwritten by the point
      char* const point = at + negative + whole_digits;  // without a whole digit
      put_eight(point, (digits & ~std::uint64_t{0xFF}) | '.');
      return point + 1 + kDecimals;
    }
  }
  return put_fixed_digits(at, units, negative, w, d);
}

// The text of 1PEw.d from its digits, [-]d.ddddE+dd, at `at`.
template <int kDecimals>
inline char* put_exponent_text(char* at, std::uint64_t digits, int exponent, int negative,
                               int decimals) {
  const int d = kDecimals >= 0 ? kDecimals : decimals;
  at[0] = '-';  // overwritten by the first digit when positive
  char* const lead = at + negative;
  // Nine digits or fewer known when compiled: 32-bit arithmetic.
  using Digits = std::conditional_t<kDecimals >= 0 && kDecimals <= 8, std::uint32_t, std::uint64_t>;
  const auto all = static_cast<Digits>(digits);
  const auto scale = static_cast<Digits>(kPow10In64[static_cast<std::size_t>(d)]);
  const Digits high = all / scale;
  lead[0] = static_cast<char>('0' + high);
  lead[1] = '.';
  digits_before(lead + 2 + d, static_cast<Digits>(all - high * scale), d);
  std::memcpy(lead + 2 + d, kExponentText[static_cast<std::size_t>(exponent + 45)].data(), 4);
  return lead + 6 + d;
}

// The same right-aligned in a field wider than the text.
[[gnu::noinline]] char* put_exponent_padded(char* at, std::uint64_t digits, int exponent,
                                            int negative, int w, int d) {
  char* const first = pad_to_width(at, negative + 6 + d, w);
  return put_exponent_text<-1>(first, digits, exponent, negative, d);
}

// 1PEw.d.
template <int kDecimals>
inline char* put_exponent_as(char* at, float value, int w, int decimals) {
  const int d = kDecimals >= 0 ? kDecimals : decimals;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  std::uint64_t digits = 0;
  int exponent = 0;
  // Zero is written as digits 0 and exponent 0, without a sign.
  int negative = static_cast<int>(bits >> 31);
  bool fast = false;
  if constexpr (kDecimals >= 0) {
    fast = significant_units_of<kDecimals + 1>(bits, digits, exponent);
  } else {
    fast = d + 1 <= kFastSignificant && significant_units(bits, d + 1, digits, exponent);
  }
  if (!fast) {
    if (value != 0.0f || d + 1 > kFastSignificant) return put_exponent_exact(at, value, w, d);
    negative = 0;
  }
  if (negative + 6 + d < w) return put_exponent_padded(at, digits, exponent, negative, w, d);
  return put_exponent_text<kDecimals>(at, digits, exponent, negative, d);
}

[[gnu::noinline]] char* put_fixed_other(char* at, float value, int w, int d) {
  return put_fixed_as<-1>(at, value, w, d);
}

[[gnu::noinline]] char* put_exponent_other(char* at, float value, int w, int d) {
  return put_exponent_as<-1>(at, value, w, d);
}

// The list form's real: eight significant digits in fixed form from 0.1 to
// below 10^8, else nine in exponent form. `significant` gives the digits.
template <class Significant>
void append_list_real_by(std::string& out, float value, Significant significant) {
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
  significant(std::fabs(value), 8, digits, exponent);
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
  significant(std::fabs(value), 9, digits, exponent);
  text.push_back(digits[0]);
  text.push_back('.');
  text.append(digits, 1, std::string::npos);
  append_exponent_part(text, exponent);
  right_align(out, text, 15);
}

// The first n significant digits of a nonzero finite magnitude: the fast
// form where it answers, else the exact form.
void significant_digits(float magnitude, int n, std::string& digits, int& exponent) {
  std::uint64_t units = 0;
  if (significant_units(std::bit_cast<std::uint32_t>(magnitude), n, units, exponent)) {
    char buf[24];
    digits.assign(buf, std::to_chars(buf, buf + sizeof buf, units).ptr);
    return;
  }
  exact_significant(magnitude, n, digits, exponent);
}

}  // namespace

// The decimals of the output files' fields (F7.4, F9.7, 1PE10.4) get a
// version of their own.
char* put_fixed(char* at, float value, int w, int d) {
  if (d == 7) return put_fixed_as<7>(at, value, w, 7);
  if (d == 4) return put_fixed_as<4>(at, value, w, 4);
  return put_fixed_other(at, value, w, d);
}

char* put_exponent(char* at, float value, int w, int d) {
  return d == 4 ? put_exponent_as<4>(at, value, w, 4) : put_exponent_other(at, value, w, d);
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
  const std::string units = exact_units(std::fabs(value), d);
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
  exact_significant(std::fabs(value), d + 1, digits, exponent);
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
  append_list_real_by(out, value, significant_digits);
}

void append_list_real_exact(std::string& out, float value) {
  append_list_real_by(out, value, exact_significant);
}

}  // namespace common
