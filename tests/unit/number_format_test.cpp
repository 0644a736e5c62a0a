#include "common/numbers/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/numbers/list_form.h"

namespace common {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct FixedCase {
  float value;
  int w;
  int d;
  const char* text;
};

TEST(FixedWrite, FieldsRoundingAndOverflow) {
  const FixedCase cases[] = {
      // Fit: leading zero only where a column is free.
      {1.0f, 7, 4, " 1.0000"},
      {0.5f, 7, 4, " 0.5000"},
      {-0.5f, 7, 4, "-0.5000"},
      {0.25f, 9, 7, "0.2500000"},
      {-0.25f, 9, 7, "-.2500000"},
      {-0.5f, 9, 7, "-.5000000"},
      {1.0f, 9, 7, "1.0000000"},
      {0.99999f, 7, 4, " 1.0000"},
      {12.5f, 7, 4, "12.5000"},
      {-9.9999f, 7, 4, "-9.9999"},
      {99.9999f, 7, 4, "99.9999"},
      // Zero has no sign; a negative value that rounds to zero keeps it.
      {0.0f, 7, 4, " 0.0000"},
      {-0.0f, 7, 4, " 0.0000"},
      {-0.0f, 9, 7, "0.0000000"},
      {-0.00001f, 7, 4, "-0.0000"},
      // Halfway on the exact binary value rounds away from zero.
      {0.03125f, 7, 4, " 0.0313"},
      {-0.03125f, 7, 4, "-0.0313"},
      {1.5f, 1, 0, "2."},
      {2.5f, 3, 0, " 3."},
      {0.1f, 3, 0, " 0."},
      // The binary value of 0.00005 lies just below the tie.
      {0.00005f, 7, 4, " 0.0000"},
      // 0.45 is stored just below its decimal value.
      {0.45f, 4, 1, " 0.4"},
      // Values that do not fit are written in full.
      {100.0f, 7, 4, "100.0000"},
      {-12.5f, 7, 4, "-12.5000"},
      {12.5f, 9, 7, "12.5000000"},
      {-1.5f, 9, 7, "-1.5000000"},
      {10.0f, 9, 7, "10.0000000"},
      {3.4028235e38f, 7, 4, "340282346638528859811704183484516925440.0000"},
      // Reading-width buffers.
      {1.23f, 7, 2, "   1.23"},
      // Non-finite values.
      {kInf, 7, 4, "    Inf"},
      {-kInf, 7, 4, "   -Inf"},
      {kInf, 9, 7, " Infinity"},
      {-kInf, 9, 7, "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), 7, 4, "    NaN"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(format_fixed(c.value, c.w, c.d), c.text)
        << "F" << c.w << "." << c.d << " of " << c.value;
  }
  EXPECT_EQ(format_fixed(0.0f, 50, 0), std::string(48, ' ') + "0.");
}

TEST(ExponentWrite, SignificantDigitsCarryAndSign) {
  const FixedCase cases[] = {
      {1.0f, 10, 4, "1.0000E+00"},          {0.012345f, 10, 4, "1.2345E-02"},
      {123.45f, 10, 4, "1.2345E+02"},       {0.00999996f, 10, 4, "1.0000E-02"},
      {0.0f, 10, 4, "0.0000E+00"},          {-0.0f, 10, 4, "0.0000E+00"},
      {0.0345f, 10, 4, "3.4500E-02"},       {3.4028235e38f, 10, 4, "3.4028E+38"},
      {1.401298e-45f, 10, 4, "1.4013E-45"}, {-0.5f, 10, 4, "-5.0000E-01"},
      {-1.2345e-2f, 10, 4, "-1.2345E-02"},  {kInf, 10, 4, "  Infinity"},
      {-kInf, 10, 4, " -Infinity"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(format_exponent(c.value, c.w, c.d), c.text) << "1PE of " << c.value;
  }
}

TEST(IntegerWrite, RightAlignedAndInFullWhenTooWide) {
  EXPECT_EQ(format_integer(0, 3), "  0");
  EXPECT_EQ(format_integer(-12, 3), "-12");
  EXPECT_EQ(format_integer(1000, 3), "1000");
  EXPECT_EQ(format_integer(123456, 5), "123456");
  EXPECT_EQ(format_integer(4, 11), "          4");
}

TEST(ListFormWrite, RealsInFifteenColumns) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "  1.0000000    "},           {0.5f, " 0.50000000    "},
      {12.5f, "  12.500000    "},          {0.0f, "  0.0000000    "},
      {-1.0f, " -1.0000000    "},          {0.05f, " 5.00000007E-02"},
      {12345678.0f, "  12345678.    "},    {1.0e8f, " 1.00000000E+08"},
      {0.099999999f, " 0.10000000    "},  // rounds up into the fixed range
      {99999999.0f, " 1.00000000E+08"},   // stored as 1.0E8
      {-3.4028235e38f, "-3.40282347E+38"},
  };
  for (const auto& c : cases) {
    std::string s;
    append_list_real(s, c.value);
    EXPECT_EQ(s, c.text) << c.value;
  }
}

TEST(ListFormWrite, BlanksBetweenValues) {
  // One blank before the first value; texts in a row are joined; any other
  // neighbours get one blank on top of the number's own field.
  EXPECT_EQ(ListLine().str(), "");
  EXPECT_EQ(ListLine().text("A").text("B").str(), " AB");
  EXPECT_EQ(ListLine().text("Input=X").integer(4).str(), " Input=X           4");
  EXPECT_EQ(ListLine().text("M").real(0.5f).text("N").str(), " M  0.50000000     N");
  EXPECT_EQ(ListLine().integer(-1).integer(2).str(), "          -1           2");
}

}  // namespace
}  // namespace common
