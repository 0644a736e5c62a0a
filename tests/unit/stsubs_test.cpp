#include "common/stsubs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {
namespace {

// What parse1 or parse2 hands out: the whole output buffer and the length.
struct Taken {
  std::string text;
  int length;
};

Taken take(const Stsubs& p, int k, std::string_view line, int max_length = 16) {
  std::string buffer(static_cast<std::size_t>(max_length), '?');
  const int n = p.parse1(k, buffer.data(), max_length, line);
  return {buffer, n};
}

Taken take_rest(const Stsubs& p, int k, std::string_view line, int max_length) {
  std::string buffer(static_cast<std::size_t>(max_length), '?');
  const int n = p.parse2(k, buffer.data(), max_length, line);
  return {buffer, n};
}

std::string padded(std::string_view text, std::size_t width = 16) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

Stsubs scanned(std::string_view line, int max_fields = 3, int length = 80) {
  Stsubs p;
  p.parse0(max_fields, line, length);
  return p;
}

// Default comma, at most 3 fields, lines blank beyond their text (scan length
// 80). An empty string stands for an empty field (blanks, length 0).
struct FieldCase {
  std::string_view line;
  int count;
  std::vector<std::string> fields;
};

TEST(StsubsScan, SplitsFieldsOfPaddedLines) {
  const FieldCase cases[] = {
      {"AB, CD", 2, {"AB", "CD", ""}},
      {"AB CD", 2, {"AB", "CD", ""}},
      {"A\tB", 2, {"A", "B", ""}},
      {"A,,B", 3, {"A", "", "B"}},
      {",B", 2, {"", "B", ""}},
      {"A , , B", 3, {"A", "", "B"}},
      {"A,B,", 3, {"A", "B", ""}},
      {"A,B,C,D", 3, {"A", "B", "C"}},
      {"A B C D", 3, {"A", "B", "C"}},
      {"'X Y', Z", 2, {"X Y", "Z", ""}},
      {"AB'CD'", 2, {"AB", "CD", ""}},
      {"A, X'Y'", 3, {"A", "X", "Y"}},
      {"'it''s'", 2, {"it", "s", ""}},
      {"\"A,B\" 'C\"D'", 2, {"A,B", "C\"D", ""}},
      {"'' , X", 2, {"", "X", ""}},
      {"A ! note, more", 1, {"A", "", ""}},
      {"'A!B'", 1, {"A!B", "", ""}},
      // No closing quote: the field is the (blank) last scanned column.
      {"A,'B", 2, {"A", "", ""}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const Stsubs p = scanned(c.line);
    EXPECT_EQ(p.field_count(), c.count);
    for (int k = 1; k <= 3; ++k) {
      const std::string& want = c.fields[static_cast<std::size_t>(k - 1)];
      const Taken got = take(p, k, c.line);
      EXPECT_EQ(got.text, padded(want)) << "field " << k;
      EXPECT_EQ(got.length, static_cast<int>(want.size())) << "field " << k;
    }
  }
}

TEST(StsubsScan, RecordsPositionsOfFieldsAndEmptySlots) {
  // A delimiter opens field 2; the quote then fills it, and its rest-of-line
  // start moves behind the quote. Slots 3 and 4 lie at the scan length.
  const Stsubs p = scanned(" AB, 'C D'", 4, 20);
  EXPECT_EQ(p.field_count(), 2);
  EXPECT_EQ(p.max_fields(), 4);
  EXPECT_EQ(p.delimiter_count(), 1);
  EXPECT_EQ(p.rest_column(1), 2);
  EXPECT_EQ(p.first_column(1), 2);
  EXPECT_EQ(p.last_column(1), 3);
  EXPECT_EQ(p.rest_column(2), 7);
  EXPECT_EQ(p.first_column(2), 7);
  EXPECT_EQ(p.last_column(2), 9);
  for (int k = 3; k <= 4; ++k) {
    EXPECT_EQ(p.rest_column(k), 20);
    EXPECT_EQ(p.first_column(k), 20);
    EXPECT_EQ(p.last_column(k), 20);
  }

  // A leading delimiter closes an empty field 1 that starts at the delimiter.
  const Stsubs q = scanned(",B");
  EXPECT_EQ(q.rest_column(1), 1);
  EXPECT_EQ(q.first_column(1), 80);
  EXPECT_EQ(q.last_column(1), 80);
  EXPECT_EQ(q.rest_column(2), 2);
}

TEST(StsubsScan, QuotedTextKeepsItsBlanks) {
  const std::string_view line = "'  X  ', Y";
  const Stsubs p = scanned(line);
  const Taken got = take(p, 1, line);
  EXPECT_EQ(got.length, 5);
  EXPECT_EQ(got.text, padded("  X  "));
  // Cut to one column, the field is a lone blank and so reads as empty.
  const Taken cut = take(p, 1, line, 1);
  EXPECT_EQ(cut.length, 0);
  EXPECT_EQ(cut.text, " ");
}

TEST(StsubsScan, CapsFieldsAt26AndColumnsAt250) {
  std::string many;
  for (int i = 1; i <= 30; ++i) {
    many += 'F';
    many += std::to_string(i);
    many += ' ';
  }
  const Stsubs p = scanned(many, 30, static_cast<int>(many.size()));
  EXPECT_EQ(p.max_fields(), 26);
  EXPECT_EQ(p.field_count(), 26);
  EXPECT_EQ(take(p, 26, many).text, padded("F26"));
  EXPECT_EQ(take(p, 27, many).length, 0);

  std::string wide(300, ' ');
  wide[0] = 'A';
  wide[249] = 'B';  // column 250, the last one scanned
  wide[250] = 'C';
  wide[279] = 'D';
  const Stsubs q = scanned(wide, 3, 300);
  EXPECT_EQ(q.field_count(), 2);
  EXPECT_EQ(q.last_column(2), 250);
  EXPECT_EQ(q.first_column(3), 250);
  EXPECT_EQ(take(q, 2, wide).text, padded("B"));
  // The rest of the line still runs to the length the scan was given.
  const Taken rest = take_rest(q, 2, wide, 60);
  EXPECT_EQ(rest.length, 31);
  EXPECT_EQ(rest.text, padded("BC" + std::string(28, ' ') + "D", 60));
}

TEST(StsubsParse1, CutsPadsAndRejectsBadRequests) {
  const std::string_view line = "ABCDEFG";
  const Stsubs p = scanned(line);
  EXPECT_EQ(take(p, 1, line, 4).text, "ABCD");
  EXPECT_EQ(take(p, 1, line, 4).length, 4);
  EXPECT_EQ(take(p, 1, line, 10).text, "ABCDEFG   ");
  EXPECT_EQ(take(p, 2, line, 4).text, "    ");
  EXPECT_EQ(take(p, 2, line, 4).length, 0);
  EXPECT_EQ(take(p, 0, line, 4).text, "    ");
  EXPECT_EQ(take(p, 0, line, 4).length, 0);

  char untouched = '?';
  EXPECT_EQ(p.parse1(1, &untouched, 0, line), 0);
  EXPECT_EQ(untouched, '?');
}

struct RestCase {
  std::string_view line;
  int length;  // given to the scan
  int k;
  int max_length;
  std::string_view text;  // unpadded
  int text_length;
};

TEST(StsubsParse2, CopiesFromRestOfLineStart) {
  const RestCase cases[] = {
      {"CMD a b c", 9, 2, 20, "a b c", 5},
      {"CMD a b c", 80, 2, 20, "a b c", 5},
      {"A, B C", 80, 2, 20, " B C", 4},     // right after the comma
      {"'X Y' Z", 80, 1, 20, "X Y' Z", 6},  // right after the quote
      {",B", 80, 1, 20, ",B", 2},           // at the leading delimiter
      {"A BCDEF", 80, 2, 3, "BCD", 3},      // cut to max_length
      {"A,", 2, 2, 20, "", 0},              // delimiter in the last column
      {"A,\t", 3, 2, 20, "", 0},            // a lone tab reads as empty
      {"A", 80, 2, 20, "", 0},              // beyond the field count
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + std::to_string(c.length));
    const Stsubs p = scanned(c.line, 3, c.length);
    const Taken got = take_rest(p, c.k, c.line, c.max_length);
    EXPECT_EQ(got.text, padded(c.text, static_cast<std::size_t>(c.max_length)));
    EXPECT_EQ(got.length, c.text_length);
  }
}

struct IntCase {
  std::string_view line;
  int k;
  std::int32_t value;
  int error;
};

TEST(StsubsNumbers, ParseiReadsFieldAsInteger) {
  const IntCase cases[] = {
      {"#12", 1, 12, 0},
      {"-7, 5", 1, -7, 0},
      {"-7, 5", 2, 5, 0},
      {"0000000000000012", 1, 12, 0},  // 16 characters
      {"00000000000000012", 1, 0, 1},  // 17 characters
      {"A,,B", 2, 0, 0},               // empty: the blank last column
      {"1.5", 1, 0, 1},
      {"1#2", 1, 0, 1},
      {"#", 1, 0, 1},
      {"5", 2, 0, 1},  // no field 2
      {"5", 0, 0, 1},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.k));
    const Stsubs p = scanned(c.line);
    std::int32_t value = 99;
    EXPECT_EQ(p.parsei(c.k, value, c.line), c.error);
    EXPECT_EQ(value, c.value);
  }
}

struct RealCase {
  std::string_view line;
  int k;
  float value;
  int error;
};

TEST(StsubsNumbers, ParserReadsFieldAsReal) {
  const RealCase cases[] =
      {
          {"1.5E2", 1, 150.0F, 0}, {"12", 1, 12.0F, 0},     {"X1", 1, 0.0F, 1},
          {"#2.5", 1, 2.5F, 0},    {"-0.25", 1, -0.25F, 0}, {".", 1, 0.0F, 0},
          {"ETHANE,", 2, 0.0F, 0},  // empty field: the blank last column
          {"ETHANE", 2, 0.0F, 1},   // no field 2
      };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.k));
    const Stsubs p = scanned(c.line, 2);
    float value = 99.0F;
    EXPECT_EQ(p.parser(c.k, value, c.line), c.error);
    EXPECT_EQ(value, c.value);
  }
}

TEST(StsubsNumbers, IntvAndRealvConvertTheGivenLength) {
  int error = -1;
  EXPECT_EQ(Stsubs::intv("  -42", 5, error), -42);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::intv("123", 2, error), 12);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::intv("12345678901234567", 17, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Stsubs::intv("1", 0, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Stsubs::intv("1-", 2, error), 0);  // sign in the last column
  EXPECT_EQ(error, 1);

  EXPECT_EQ(Stsubs::realv(".", 1, error), 0.0F);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::realv(".5", 1, error), 0.0F);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::realv("1.5E2", 5, error), 150.0F);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::realv("1.5E2", 3, error), 1.5F);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::realv("1", 0, error), 0.0F);
  EXPECT_EQ(error, 1);
  const std::string fifty = std::string(49, '0') + "3";
  EXPECT_EQ(Stsubs::realv(fifty, 50, error), 3.0F);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Stsubs::realv(fifty + "0", 51, error), 0.0F);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Stsubs::realv("1.5.", 4, error), 0.0F);
  EXPECT_EQ(error, 1);
}

TEST(StsubsNumbers, Parsi2AndParsr2FallBackToTheDefault) {
  const IntCase ints[] = {
      {"5", 1, 5, 0},     {"0", 1, 0, 0},      // a real zero is not replaced
      {"#5", 1, 5, 0},    {"' 5'", 1, -1, 0},  // a field that starts with a blank
      {"A,,B", 2, -1, 0},                      // empty field
      {"5", 3, -1, 0},                         // missing, within the maximum field count
      {"5", 4, -1, 1},                         // beyond the maximum field count
      {"5", 0, -1, 1},    {"X", 1, -1, 1},    {"#", 1, -1, 1},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.k));
    const Stsubs p = scanned(c.line);
    std::int32_t value = 99;
    EXPECT_EQ(p.parsi2(c.k, value, -1, c.line), c.error);
    EXPECT_EQ(value, c.value);
  }

  const RealCase reals[] = {
      {"2.5", 1, 2.5F, 0},  {"0", 1, 0.0F, 0},    {"#1E1", 1, 10.0F, 0},
      {"2.5", 3, -1.0F, 0}, {"2.5", 4, -1.0F, 1}, {"X", 1, -1.0F, 1},
  };
  for (const RealCase& c : reals) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.k));
    const Stsubs p = scanned(c.line);
    float value = 99.0F;
    EXPECT_EQ(p.parsr2(c.k, value, -1.0F, c.line), c.error);
    EXPECT_EQ(value, c.value);
  }
}

// When the last scanned column is not blank, every empty field and every
// missing slot reads as that one character.
TEST(StsubsScan, EmptyFieldsReadTheLastScannedColumn) {
  const std::string_view gap = "5,,7";
  const Stsubs cut = scanned(gap, 3, 4);
  EXPECT_EQ(take(cut, 2, gap).text, padded("7"));
  EXPECT_EQ(take(cut, 2, gap).length, 1);
  float real = 0.0F;
  EXPECT_EQ(cut.parser(2, real, gap), 0);
  EXPECT_EQ(real, 7.0F);
  const Stsubs wide = scanned(gap, 3, 80);
  EXPECT_EQ(take(wide, 2, gap).length, 0);

  const std::string_view two = "5,7";
  const Stsubs short_scan = scanned(two, 3, 3);
  EXPECT_EQ(take(short_scan, 3, two).length, 0);  // parse1 stops at the field count
  std::int32_t value = 0;
  EXPECT_EQ(short_scan.parsi2(3, value, 99, two), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(short_scan.parsr2(3, real, 99.0F, two), 0);
  EXPECT_EQ(real, 7.0F);
  EXPECT_EQ(short_scan.parsei(3, value, two), 1);

  // An unterminated quote is the last scanned column alone.
  const std::string_view quote = "A,'BC";
  const Stsubs q = scanned(quote, 3, 5);
  EXPECT_EQ(take(q, 2, quote).text, padded("C"));
}

TEST(StsubsDelimiters, FirstCallMinusOneWithZeroLengthLeavesSetEmpty) {
  Stsubs p;
  p.parse0(-1, "", 0);
  EXPECT_EQ(p.delimiter_count(), 0);
  const std::string_view line = "A,B C";
  p.parse0(3, line, 80);
  EXPECT_EQ(p.field_count(), 2);
  EXPECT_EQ(take(p, 1, line).text, padded("A,B"));
  EXPECT_EQ(take(p, 2, line).text, padded("C"));
}

TEST(StsubsDelimiters, ModesReplaceExtendAndRestoreTheSet) {
  Stsubs p;
  p.parse0(-1, "; ", 2);  // a blank in the set still only separates
  EXPECT_EQ(p.delimiter_count(), 2);
  std::string_view line = "A;B  C,D";
  p.parse0(5, line, 80);
  EXPECT_EQ(p.field_count(), 3);
  EXPECT_EQ(take(p, 3, line).text, padded("C,D"));
  p.parse0(-1, "", 0);  // zero length keeps the set
  EXPECT_EQ(p.delimiter_count(), 2);

  p.parse0(-2, ":", 1);
  EXPECT_EQ(p.delimiter_count(), 2);
  line = "A:B,C;D";
  p.parse0(5, line, 80);
  EXPECT_EQ(p.field_count(), 3);
  EXPECT_EQ(take(p, 3, line).text, padded("C;D"));
  p.parse0(-2, "", 0);
  EXPECT_EQ(p.delimiter_count(), 1);

  p.parse0(-1, ";", 1);
  p.parse0(-3, "", 0);
  EXPECT_EQ(p.delimiter_count(), 1);
  line = "A;B,C";
  p.parse0(5, line, 80);
  EXPECT_EQ(p.field_count(), 2);
  EXPECT_EQ(take(p, 1, line).text, padded("A;B"));
}

TEST(StsubsDelimiters, SetHoldsAtMostEightIncludingTheComma) {
  Stsubs p;
  p.parse0(-1, "abcdefghij", 10);
  EXPECT_EQ(p.delimiter_count(), 8);
  p.parse0(-2, "abcdefghij", 10);
  EXPECT_EQ(p.delimiter_count(), 8);
  const std::string_view line = "1g2h3";  // g is the last active delimiter
  p.parse0(3, line, 80);
  EXPECT_EQ(p.field_count(), 2);
  EXPECT_EQ(take(p, 2, line).text, padded("2h3"));
}

TEST(StsubsDelimiters, FirstCallSetsTheCommaOnlyForScansAndModeMinusThree) {
  // A delimiter mode as the first call is kept by the first scan.
  Stsubs p;
  p.parse0(-2, ";", 1);
  const std::string_view line = "A;B";
  p.parse0(3, line, 80);
  EXPECT_EQ(p.field_count(), 2);

  // A negative length does nothing, not even end the first-call state.
  Stsubs q;
  q.parse0(-1, ";", -1);
  EXPECT_EQ(q.delimiter_count(), 0);
  const std::string_view other = "A,B;C";
  q.parse0(3, other, -1);
  EXPECT_EQ(q.field_count(), 0);
  q.parse0(3, other, 80);
  EXPECT_EQ(q.delimiter_count(), 1);
  EXPECT_EQ(q.field_count(), 2);
  EXPECT_EQ(take(q, 2, other).text, padded("B;C"));
}

TEST(StsubsDelimiters, ModeZeroLeavesTheFieldTable) {
  Stsubs p;
  const std::string_view line = "A B";
  p.parse0(3, line, 80);
  p.parse0(0, "X,Y,Z", 5);
  EXPECT_EQ(p.field_count(), 2);
  EXPECT_EQ(p.max_fields(), 3);
  EXPECT_EQ(take(p, 2, line).text, padded("B"));
}

}  // namespace
}  // namespace common
