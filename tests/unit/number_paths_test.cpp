// The short paths of the number routines against their general forms, over
// many values, fields and texts: both must give the same bytes and values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/numbers/number_exact.h"
#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"

namespace common {
namespace {

// Floats of every kind: any bit pattern, values of the size data files hold,
// values on and near decimal ties and powers of ten.
std::vector<float> sample_floats(std::size_t count) {
  std::mt19937_64 rnd(20261216);
  std::vector<float> values;
  values.reserve(count + 64);
  for (const float special :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f})
    values.push_back(special);
  for (int k = -40; k <= 38; ++k) {
    const float p = std::pow(10.0f, static_cast<float>(k));
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0f));
    values.push_back(std::nextafter(p, std::numeric_limits<float>::infinity()));
  }
  while (values.size() < count) {
    float v = 0.0f;
    switch (rnd() % 4) {
      case 0:  // any finite pattern
        do {
          v = std::bit_cast<float>(static_cast<std::uint32_t>(rnd()));
        } while (!std::isfinite(v));
        break;
      case 1:  // masses and fractions
        v = std::ldexp(static_cast<float>(rnd() % (1u << 24)), -static_cast<int>(rnd() % 40));
        break;
      case 2: {  // a short decimal, exactly halfway in binary often enough
        const auto units = static_cast<float>(rnd() % 2000001);
        v = units / static_cast<float>(1u << (rnd() % 24));
        break;
      }
      default: {  // a decimal with few digits, scaled
        const auto digits = static_cast<float>(rnd() % 100000);
        v = digits * std::pow(10.0f, static_cast<float>(static_cast<int>(rnd() % 30) - 20));
        break;
      }
    }
    values.push_back(rnd() % 2 == 0 ? v : -v);
  }
  return values;
}

TEST(NumberPaths, FixedFieldsMatchTheGeneralPath) {
  for (const float v : sample_floats(60000)) {
    for (const auto& [w, d] :
         {std::pair{9, 7}, std::pair{7, 4}, std::pair{12, 4}, std::pair{15, 7}, std::pair{1, 0},
          std::pair{6, 2}, std::pair{12, 10}, std::pair{15, 12}, std::pair{20, 13}}) {
      std::string fast;
      std::string exact;
      append_fixed(fast, v, w, d);
      append_fixed_exact(exact, v, w, d);
      ASSERT_LE(exact.size(), static_cast<std::size_t>(max_fixed_length(w, d)));
      ASSERT_EQ(fast, exact) << "F" << w << "." << d << " of " << std::bit_cast<std::uint32_t>(v);
    }
  }
}

TEST(NumberPaths, ExponentFieldsMatchTheGeneralPath) {
  for (const float v : sample_floats(60000)) {
    for (const auto& [w, d] : {std::pair{10, 4}, std::pair{8, 0}, std::pair{12, 6},
                               std::pair{15, 8}, std::pair{25, 16}, std::pair{30, 20}}) {
      std::string fast;
      std::string exact;
      append_exponent(fast, v, w, d);
      append_exponent_exact(exact, v, w, d);
      ASSERT_LE(exact.size(), static_cast<std::size_t>(max_exponent_length(w, d)));
      ASSERT_EQ(fast, exact) << "1PE" << w << "." << d << " of " << std::bit_cast<std::uint32_t>(v);
    }
  }
}

// Floats on the edges the short paths decide on: around every power of ten
// and every value that rounds up to a new leading digit (9.99995 10^k for
// five significant digits), binary ties of the output fields (odd multiples
// of 2^-k), subnormals and the largest floats; both signs.
std::vector<float> edge_floats() {
  std::vector<float> values;
  auto around = [&](double x) {
    float v = static_cast<float>(x);
    for (int i = 0; i < 3; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 7; ++i) {
      if (std::isfinite(v)) values.push_back(v);
      v = std::nextafter(v, std::numeric_limits<float>::infinity());
    }
  };
  for (int k = -46; k <= 39; ++k) {
    around(std::pow(10.0, k));
    around(9.99995 * std::pow(10.0, k));
    around(9.9999995 * std::pow(10.0, k));
    around(0.99999995 * std::pow(10.0, k));  // the last decimal of F9.7 carrying
  }
  for (int k = 0; k <= 40; ++k) {
    for (std::uint32_t odd = 1; odd < (1u << 24); odd = odd * 7 + 2)
      values.push_back(std::ldexp(static_cast<float>(odd), -k));
    for (std::uint32_t odd = 1; odd < 4000; odd += 2)
      values.push_back(std::ldexp(static_cast<float>(odd), -k));
  }
  for (std::uint32_t bits = 1; bits < 0x800000u; bits = bits * 3 + 1)
    values.push_back(std::bit_cast<float>(bits));  // subnormals
  for (std::uint32_t bits = 0x7F7FFFFFu; bits > 0x7F7FFF00u; --bits)
    values.push_back(std::bit_cast<float>(bits));
  const std::size_t positive = values.size();
  for (std::size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
  return values;
}

TEST(NumberPaths, EdgeValuesMatchTheGeneralPath) {
  for (const float v : edge_floats()) {
    for (const auto& [w, d] : {std::pair{10, 4}, std::pair{12, 4}}) {
      std::string fast;
      std::string exact;
      append_exponent(fast, v, w, d);
      append_exponent_exact(exact, v, w, d);
      ASSERT_EQ(fast, exact) << "1PE" << w << "." << d << " of " << std::bit_cast<std::uint32_t>(v);
    }
    for (const auto& [w, d] : {std::pair{9, 7}, std::pair{7, 4}, std::pair{10, 7}}) {
      std::string fast;
      std::string exact;
      append_fixed(fast, v, w, d);
      append_fixed_exact(exact, v, w, d);
      ASSERT_EQ(fast, exact) << "F" << w << "." << d << " of " << std::bit_cast<std::uint32_t>(v);
    }
  }
}

// Field texts: numbers written in the forms data files use, with blanks
// around them, and random strings of the characters a number field may hold.
constexpr std::uint64_t kTenDigits[] = {10,      100,      1000,      10000,      100000,
                                        1000000, 10000000, 100000000, 1000000000, 10000000000};

std::vector<std::string> sample_fields() {
  std::mt19937_64 rnd(1216);
  std::vector<std::string> fields;
  char buf[128];
  for (const float v : sample_floats(30000)) {
    const int digits = static_cast<int>(rnd() % 10);
    switch (rnd() % 4) {
      case 0:
        std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%.*E", digits, static_cast<double>(v));
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "%+.*e", digits, static_cast<double>(v));
        break;
      default:
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        break;
    }
    std::string text(buf);
    if (text.size() > 40) continue;
    fields.push_back(std::string(rnd() % 4, ' ') + text + std::string(rnd() % 3, ' '));
  }
  // Short decimals, the common case: up to nine digits, a point anywhere,
  // exponents around the powers of ten a float holds exactly; mantissas
  // around 2^24.
  for (int i = 0; i < 60000; ++i) {
    std::string digits = std::to_string(rnd() % kTenDigits[rnd() % 10]);
    if (i % 7 == 0) digits = std::to_string(16777216 + static_cast<int>(rnd() % 5) - 2);
    const std::size_t point = rnd() % (digits.size() + 1);
    std::string text = digits;
    text.insert(point, 1, '.');
    if (rnd() % 3 != 0) {
      text.push_back(rnd() % 2 == 0 ? 'E' : 'e');
      text.append(std::to_string(static_cast<int>(rnd() % 29) - 14));
    }
    fields.push_back(text);
  }
  // The form the programs write masses in, and near misses of it.
  for (const float v : sample_floats(20000)) {
    std::snprintf(buf, sizeof buf, "%.4E", static_cast<double>(v));
    std::string text(buf);
    fields.push_back(text);
    fields.push_back(" " + text + "  ");
    text[rnd() % text.size()] = "0.E+-9 x"[rnd() % 8];
    fields.push_back(text);
  }
  // Numbers as tables hold them: right-aligned or cut short, a sign, a point
  // or implied decimals, eight to ten digits around the short path's nine,
  // exponents of one to four digits around the powers of ten it takes.
  for (int i = 0; i < 40000; ++i) {
    const int length = 1 + static_cast<int>(rnd() % 10);
    std::string digits = std::to_string(rnd() % kTenDigits[length - 1]);
    digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
    std::string text = rnd() % 4 == 0 ? "-" : rnd() % 8 == 0 ? "+" : "";
    if (rnd() % 5 != 0) digits.insert(rnd() % (digits.size() + 1), 1, '.');
    text += digits;
    if (rnd() % 4 == 0) {
      text.push_back("Ee"[rnd() % 2]);
      if (rnd() % 2 == 0) text.push_back("+-"[rnd() % 2]);
      text.append(std::to_string(rnd() % kTenDigits[rnd() % 4]));
    }
    fields.push_back(std::string(rnd() % 8, ' ') + text + std::string(rnd() % 2, ' '));
  }
  const std::string alphabet = "0123456789 .+-eEdD0123456789";
  for (int i = 0; i < 40000; ++i) {
    std::string text(1 + rnd() % 12, ' ');
    for (char& c : text) c = alphabet[rnd() % alphabet.size()];
    fields.push_back(text);
  }
  for (const char* text : {"",
                           " ",
                           ".",
                           "-",
                           "+",
                           "1.",
                           ".5",
                           "00012.50",
                           "-0.0",
                           "1e999",
                           "1e-999",
                           "1.5E+0000000000000000000003",
                           "3.4028236e38",
                           "1e-46",
                           "7.006e-46",
                           "123",
                           "1 2",
                           "1.5d3",
                           "1.5+3",
                           "2.5E"}) {
    fields.push_back(text);
  }
  return fields;
}

TEST(NumberPaths, FieldsReadLikeTheGeneralPath) {
  for (const std::string& field : sample_fields()) {
    for (const int d : {0, 3, 8}) {
      const std::optional<float> fast = read_fixed(field, d);
      const std::optional<float> exact = read_fixed_exact(field, d);
      ASSERT_EQ(fast.has_value(), exact.has_value()) << "|" << field << "| d=" << d;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.value_or(-1.0f)),
                std::bit_cast<std::uint32_t>(exact.value_or(-1.0f)))
          << "|" << field << "| d=" << d;
    }
  }
}

}  // namespace
}  // namespace common
