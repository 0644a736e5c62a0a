#include "common/text/stsubs.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/field_scanner.h"

namespace common {
namespace {

// What text or rest hands out: the whole output buffer and the length.
struct Taken {
  std::string text;
  int length;
};

Taken take(const Fields& f, int k, int max_length = 16) {
  std::string buffer(static_cast<std::size_t>(max_length), '?');
  const int n = f.text(k, buffer.data(), max_length);
  return {buffer, n};
}

Taken take_rest(const Fields& f, int k, int max_length) {
  std::string buffer(static_cast<std::size_t>(max_length), '?');
  const int n = f.rest(k, buffer.data(), max_length);
  return {buffer, n};
}

std::string padded(std::string_view text, std::size_t width = 16) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

Fields scanned(std::string_view line, int max_fields = 3, int length = 80) {
  return scan_fields(line, max_fields, length);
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
    const Fields p = scanned(c.line);
    EXPECT_EQ(p.count(), c.count);
    for (int k = 1; k <= 3; ++k) {
      const std::string& want = c.fields[static_cast<std::size_t>(k - 1)];
      const Taken got = take(p, k);
      EXPECT_EQ(got.text, padded(want)) << "field " << k;
      EXPECT_EQ(got.length, static_cast<int>(want.size())) << "field " << k;
    }
  }
}

TEST(StsubsScan, RecordsPositionsOfFieldsAndEmptySlots) {
  // A delimiter opens field 2; the quote then fills it, and its rest-of-line
  // start moves behind the quote. Slots 3 and 4 lie at the scan length, so
  // they read as column 20; slot 5 is beyond the maximum.
  const std::string_view line = " AB, 'C D'         7";
  const Fields p = scanned(line, 4, 20);
  EXPECT_EQ(p.count(), 3);
  EXPECT_EQ(take(p, 1).text, padded("AB"));
  EXPECT_EQ(take_rest(p, 1, 20).text, padded("AB, 'C D'         7", 20));
  EXPECT_EQ(take(p, 2).text, padded("C D"));
  EXPECT_EQ(take_rest(p, 2, 20).text, padded("C D'         7", 20));
  const Fields q = scanned(line, 4, 19);  // column 20 is not scanned
  EXPECT_EQ(q.count(), 2);
  for (int k = 3; k <= 4; ++k) EXPECT_EQ(q.integer_or(k, -1).value, -1) << k;
  const Fields r = scanned(" AB, 'C D'", 4, 20);
  EXPECT_EQ(r.integer_or(4, -1).error, 0);
  EXPECT_EQ(r.integer_or(5, -1).error, 1);

  // A leading delimiter closes an empty field 1 that starts at the delimiter.
  const Fields c = scanned(",B");
  EXPECT_EQ(take(c, 1).length, 0);
  EXPECT_EQ(take_rest(c, 1, 4).text, ",B  ");
  EXPECT_EQ(take_rest(c, 2, 4).text, "B   ");
}

TEST(StsubsScan, QuotedTextKeepsItsBlanks) {
  const std::string_view line = "'  X  ', Y";
  const Fields p = scanned(line);
  const Taken got = take(p, 1);
  EXPECT_EQ(got.length, 5);
  EXPECT_EQ(got.text, padded("  X  "));
  // Cut to one column, the field is a lone blank and so reads as empty.
  const Taken cut = take(p, 1, 1);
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
  const Fields p = scanned(many, 30, static_cast<int>(many.size()));
  EXPECT_EQ(p.count(), 26);
  EXPECT_EQ(p.integer_or(26, -1).error, 1);  // "F26" is read
  EXPECT_EQ(p.integer_or(27, -1).error, 1);  // beyond the maximum
  EXPECT_EQ(p.integer_or(27, -1).value, -1);
  EXPECT_EQ(take(p, 26).text, padded("F26"));
  EXPECT_EQ(take(p, 27).length, 0);

  std::string wide(300, ' ');
  wide[0] = 'A';
  wide[249] = 'B';  // column 250, the last one scanned
  wide[250] = 'C';
  wide[279] = 'D';
  const Fields q = scanned(wide, 3, 300);
  EXPECT_EQ(q.count(), 2);
  // The empty slot 3 reads as column 250.
  EXPECT_EQ(q.real_or(3, -1.0F).error, 1);
  EXPECT_EQ(take(q, 2).text, padded("B"));
  // The rest of the line still runs to the length the scan was given.
  const Taken rest = take_rest(q, 2, 60);
  EXPECT_EQ(rest.length, 31);
  EXPECT_EQ(rest.text, padded("BC" + std::string(28, ' ') + "D", 60));
}

// Lines of words, blanks and tabs take a shorter road through the scanner
// than lines with commas, quotes or "!". A set that holds the comma twice
// scans like the comma alone but always takes the general road, so every
// line must give the same fields and values both ways.
TEST(StsubsScan, PlainLinesScanAsTheGeneralScanDoes) {
  FieldScanner general;
  general.parse0(-1, ",,", 2);
  // Mostly word characters and separators, so that most lines are plain.
  const std::string_view alphabet =
      "AB9.#E-+    \t\t5e0x"
      "AB9.#E-+    \t\t5e0x"
      ",'\"!";
  std::mt19937 random(20261216);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  int plain_lines = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line(pick(round % 50 == 0 ? 300 : 24), ' ');
    for (char& c : line) c = alphabet[pick(round % 3 == 0 ? alphabet.size() : alphabet.size() - 4)];
    const int lengths[] = {static_cast<int>(line.size()), static_cast<int>(pick(line.size() + 3)),
                           80, 250};
    const int length = lengths[pick(4)];
    const int max_fields = 1 + static_cast<int>(pick(5));
    if (line.find_first_of(",'\"!") == std::string::npos) ++plain_lines;

    const Fields fast = scan_fields(line, max_fields, length);
    const Fields slow = general.parse0(max_fields, line, length);
    SCOPED_TRACE("[" + line + "] length " + std::to_string(length) + " fields " +
                 std::to_string(max_fields));
    ASSERT_EQ(fast.count(), slow.count());
    // The same fields as bare words, where the line allows it.
    std::array<std::string_view, kMaxFields> words;
    const int found = scan_plain_words(
        line, length, std::span(words).first(static_cast<std::size_t>(max_fields)));
    if (line.find_first_of(",'\"!") == std::string::npos) {
      ASSERT_GE(found, 0);
    }
    if (found >= 0) {
      ASSERT_EQ(found, slow.count());
      for (int k = 1; k <= found; ++k) {
        const std::string_view word = words[static_cast<std::size_t>(k - 1)];
        const Taken whole = take(slow, k, 300);
        ASSERT_EQ(word,
                  std::string_view(whole.text).substr(0, static_cast<std::size_t>(whole.length)));
        const FieldNumber<float> ra = real_of(word), rb = slow.real(k);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ra.value), std::bit_cast<std::uint32_t>(rb.value));
        ASSERT_EQ(ra.error, rb.error);
      }
    }
    for (int k = 0; k <= max_fields + 1; ++k) {
      for (const int width : {1, 16, 40}) {
        const Taken a = take(fast, k, width);
        const Taken b = take(slow, k, width);
        ASSERT_EQ(a.text, b.text) << "text of field " << k;
        ASSERT_EQ(a.length, b.length) << "length of field " << k;
      }
      ASSERT_EQ(take_rest(fast, k, 60).text, take_rest(slow, k, 60).text) << "rest " << k;
      const FieldNumber<std::int32_t> ia = fast.integer(k), ib = slow.integer(k);
      ASSERT_EQ(ia.value, ib.value);
      ASSERT_EQ(ia.error, ib.error);
      const FieldNumber<std::int32_t> ja = fast.integer_or(k, 7), jb = slow.integer_or(k, 7);
      ASSERT_EQ(ja.value, jb.value);
      ASSERT_EQ(ja.error, jb.error);
      const FieldNumber<float> ra = fast.real(k), rb = slow.real(k);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(ra.value), std::bit_cast<std::uint32_t>(rb.value));
      ASSERT_EQ(ra.error, rb.error);
      const FieldNumber<float> sa = fast.real_or(k, 7.0F), sb = slow.real_or(k, 7.0F);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(sa.value), std::bit_cast<std::uint32_t>(sb.value));
      ASSERT_EQ(sa.error, sb.error);
    }
  }
  EXPECT_GT(plain_lines, 5000);
}

TEST(StsubsParse1, CutsPadsAndRejectsBadRequests) {
  const std::string_view line = "ABCDEFG";
  const Fields p = scanned(line);
  EXPECT_EQ(take(p, 1, 4).text, "ABCD");
  EXPECT_EQ(take(p, 1, 4).length, 4);
  EXPECT_EQ(take(p, 1, 10).text, "ABCDEFG   ");
  EXPECT_EQ(take(p, 2, 4).text, "    ");
  EXPECT_EQ(take(p, 2, 4).length, 0);
  EXPECT_EQ(take(p, 0, 4).text, "    ");
  EXPECT_EQ(take(p, 0, 4).length, 0);

  char untouched = '?';
  EXPECT_EQ(p.text(1, &untouched, 0), 0);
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
    const Fields p = scanned(c.line, 3, c.length);
    const Taken got = take_rest(p, c.k, c.max_length);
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
    const Fields p = scanned(c.line);
    const FieldNumber<std::int32_t> got = p.integer(c.k);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.value, c.value);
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
    const Fields p = scanned(c.line, 2);
    const FieldNumber<float> got = p.real(c.k);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.value, c.value);
  }
}

// The converters read the first `length` characters of their text.
TEST(StsubsNumbers, IntvAndRealvConvertTheGivenLength) {
  struct IntvCase {
    std::string text;
    int length;
    std::int32_t value;
    int error;
  };
  const IntvCase ints[] = {
      {"  -42", 5, -42, 0}, {"123", 2, 12, 0}, {"12345678901234567", 17, 0, 1},
      {"1", 0, 0, 1},       {"1-", 2, 0, 1},  // sign in the last column
  };
  for (const IntvCase& c : ints) {
    SCOPED_TRACE(c.text + " length " + std::to_string(c.length));
    int error = -1;
    EXPECT_EQ(intv(c.text, c.length, error), c.value);
    EXPECT_EQ(error, c.error);
  }

  struct RealvCase {
    std::string text;
    int length;
    float value;
    int error;
  };
  const std::string fifty = std::string(49, '0') + "3";
  const RealvCase reals[] = {
      {".", 1, 0.0F, 0}, {".5", 1, 0.0F, 0},   {"1.5E2", 5, 150.0F, 0},    {"1.5E2", 3, 1.5F, 0},
      {"1", 0, 0.0F, 1}, {fifty, 50, 3.0F, 0}, {fifty + "0", 51, 0.0F, 1}, {"1.5.", 4, 0.0F, 1},
  };
  for (const RealvCase& c : reals) {
    SCOPED_TRACE(c.text + " length " + std::to_string(c.length));
    int error = -1;
    EXPECT_EQ(realv(c.text, c.length, error), c.value);
    EXPECT_EQ(error, c.error);
  }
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
    const Fields p = scanned(c.line);
    const FieldNumber<std::int32_t> got = p.integer_or(c.k, -1);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.value, c.value);
  }

  const RealCase reals[] = {
      {"2.5", 1, 2.5F, 0},  {"0", 1, 0.0F, 0},    {"#1E1", 1, 10.0F, 0},
      {"2.5", 3, -1.0F, 0}, {"2.5", 4, -1.0F, 1}, {"X", 1, -1.0F, 1},
  };
  for (const RealCase& c : reals) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.k));
    const Fields p = scanned(c.line);
    const FieldNumber<float> got = p.real_or(c.k, -1.0F);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.value, c.value);
  }
}

// When the last scanned column is not blank, every empty field and every
// missing slot reads as that one character.
TEST(StsubsScan, EmptyFieldsReadTheLastScannedColumn) {
  const std::string_view gap = "5,,7";
  const Fields cut = scanned(gap, 3, 4);
  EXPECT_EQ(take(cut, 2).text, padded("7"));
  EXPECT_EQ(take(cut, 2).length, 1);
  EXPECT_EQ(cut.real(2).error, 0);
  EXPECT_EQ(cut.real(2).value, 7.0F);
  const Fields wide = scanned(gap, 3, 80);
  EXPECT_EQ(take(wide, 2).length, 0);

  const std::string_view two = "5,7";
  const Fields short_scan = scanned(two, 3, 3);
  EXPECT_EQ(take(short_scan, 3).length, 0);  // text stops at the field count
  EXPECT_EQ(short_scan.integer_or(3, 99).error, 0);
  EXPECT_EQ(short_scan.integer_or(3, 99).value, 7);
  EXPECT_EQ(short_scan.real_or(3, 99.0F).error, 0);
  EXPECT_EQ(short_scan.real_or(3, 99.0F).value, 7.0F);
  EXPECT_EQ(short_scan.integer(3).error, 1);

  // An unterminated quote is the last scanned column alone.
  const std::string_view quote = "A,'BC";
  const Fields q = scanned(quote, 3, 5);
  EXPECT_EQ(take(q, 2).text, padded("C"));
}

TEST(StsubsDelimiters, FirstCallMinusOneWithZeroLengthLeavesSetEmpty) {
  FieldScanner p;
  EXPECT_EQ(p.parse0(-1, "", 0).count(), 0);
  const std::string_view line = "A,B C";
  const Fields f = p.parse0(3, line, 80);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(take(f, 1).text, padded("A,B"));
  EXPECT_EQ(take(f, 2).text, padded("C"));
}

TEST(StsubsDelimiters, ModesReplaceExtendAndRestoreTheSet) {
  FieldScanner p;
  p.parse0(-1, "; ", 2);  // a blank in the set still only separates
  std::string_view line = "A;B  C,D";
  Fields f = p.parse0(5, line, 80);
  EXPECT_EQ(f.count(), 3);
  EXPECT_EQ(take(f, 3).text, padded("C,D"));
  p.parse0(-1, "", 0);  // zero length keeps the set
  EXPECT_EQ(p.parse0(5, line, 80).count(), 3);

  p.parse0(-2, ":", 1);
  line = "A:B,C;D";
  f = p.parse0(5, line, 80);
  EXPECT_EQ(f.count(), 3);
  EXPECT_EQ(take(f, 3).text, padded("C;D"));
  p.parse0(-2, "", 0);  // the comma alone
  EXPECT_EQ(p.parse0(5, line, 80).count(), 2);

  p.parse0(-1, ";", 1);
  p.parse0(-3, "", 0);
  line = "A;B,C";
  f = p.parse0(5, line, 80);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(take(f, 1).text, padded("A;B"));
}

TEST(StsubsDelimiters, SetHoldsAtMostEightIncludingTheComma) {
  FieldScanner p;
  p.parse0(-1, "abcdefghij", 10);
  const std::string_view eight = "1h2i3";  // h is the last active delimiter
  Fields f = p.parse0(3, eight, 80);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(take(f, 2).text, padded("2i3"));
  p.parse0(-2, "abcdefghij", 10);
  const std::string_view line = "1g2h3";  // now g is
  f = p.parse0(3, line, 80);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(take(f, 2).text, padded("2h3"));
}

TEST(StsubsDelimiters, FirstCallSetsTheCommaOnlyForScansAndModeMinusThree) {
  // A delimiter mode as the first call is kept by the first scan.
  FieldScanner p;
  p.parse0(-2, ";", 1);
  const std::string_view line = "A;B";
  EXPECT_EQ(p.parse0(3, line, 80).count(), 2);

  // A negative length does nothing, not even end the first-call state.
  FieldScanner q;
  q.parse0(-1, ";", -1);
  const std::string_view other = "A,B;C";
  EXPECT_EQ(q.parse0(3, other, -1).count(), 0);
  const Fields f = q.parse0(3, other, 80);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(take(f, 2).text, padded("B;C"));
}

TEST(StsubsDelimiters, ModeZeroEndsTheFirstCallWithTheComma) {
  FieldScanner p;
  EXPECT_EQ(p.parse0(0, "X,Y,Z", 5).count(), 0);
  p.parse0(-1, "", 0);  // would leave an empty set as the first call
  EXPECT_EQ(p.parse0(3, "X,Y", 80).count(), 2);
}

}  // namespace
}  // namespace common
