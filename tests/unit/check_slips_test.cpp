// The slips of fixed-column records that the check modes list: numbers
// whose decimal point the layout implies, and text across a field's edge.
#include "common/formats/check_slips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/capture_console.h"

namespace common {
namespace {

// The model species layout: name in columns 1-16, weight F7.2 in 20-26.
constexpr CheckedField kFields[] = {{"name", 0, 16, -1}, {"weight", 19, 7, 2}};

std::string slips_of(std::string_view record) {
  CaptureConsole console;
  SlipList slips(console);
  check_fixed_fields(record, kFields, "MS.DAT", 3, slips);
  return console.stdout_text;
}

TEST(CheckSlips, ImpliedDecimalPoints) {
  EXPECT_EQ(slips_of("ALK1                  5812"),
            "MS.DAT:3: weight \"5812\" in columns 20-26 has no decimal point: the field implies "
            "2 decimals, so it reads as 58.12\r\n");
  // Blanks inside the digits are dropped first; an exponent keeps the point
  // implied.
  EXPECT_NE(slips_of("ALK1               5 8 12").find("\"5812\""), std::string::npos);
  EXPECT_NE(slips_of("ALK1                 12E2").find("reads as 12"), std::string::npos);
  // Nothing to say: a written point, zero (its value does not change), a
  // blank field, the special words, a field that is not a number.
  for (const char* clean :
       {"ALK1                 58.12", "ALK1                     0", "ALK1                 -0000",
        "ALK1", "ALK1                   INF", "ALK1                  12X4"})
    EXPECT_EQ(slips_of(clean), "") << clean;
}

TEST(CheckSlips, TextAcrossFieldEdges) {
  struct Case {
    const char* record;
    const char* slip;
  };
  for (const Case& c : {
           Case{"ISOBUTANE_METHYL1    58.12",
                "MS.DAT:3: \"ISOBUTANE_METHYL1\" runs from the name (columns 1-16) into columns "
                "17-19, which are not read (a run reads each field by its columns alone)\r\n"},
           Case{"XYL              106.17",
                "MS.DAT:3: \"106.17\" runs from columns 17-19, which are not read, into the "
                "weight (columns 20-26) (a run reads each field by its columns alone)\r\n"},
           Case{"XYL                  106.175",
                "MS.DAT:3: \"106.175\" runs from the weight (columns 20-26) past column 26, "
                "where nothing is read (a run reads each field by its columns alone)\r\n"},
       })
    EXPECT_EQ(slips_of(c.record), c.slip) << c.record;
  // A name of 16 characters followed by a blank, and a weight that fills its
  // field, stay within their columns.
  EXPECT_EQ(slips_of("ISOBUTANE_METHYL   1060.17 and a remark"), "");
}

TEST(CheckSlips, ClosingLine) {
  CaptureConsole console;
  SlipList slips(console);
  slips.finish("A.DAT");
  slips.add("A.DAT", 1, "x");
  slips.add("A.DAT", 2, "y");
  slips.finish("A.DAT");
  EXPECT_EQ(console.stdout_text,
            "No slips found in A.DAT\r\nA.DAT:1: x\r\nA.DAT:2: y\r\n2 slips found in A.DAT\r\n");
}

}  // namespace
}  // namespace common
