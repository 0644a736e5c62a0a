#include "common/formats/record_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "common/numbers/number_read.h"
#include "common/system/run_end.h"
#include "common/text/line_reader.h"
#include "common/text/record_writer.h"
#include "common/text/text_lines.h"

namespace common {
namespace {

struct ReadCase {
  const char* field;
  int d;
  bool ok;
  float value;
};

TEST(FixedRead, ImpliedPointBlanksExponentsAndBadValues) {
  const ReadCase cases[] = {
      {"   1.5 ", 2, true, 1.5f},   // an explicit point wins over d
      {"    123", 2, true, 1.23f},  // implied point
      {"123    ", 2, true, 1.23f},
      {"1 2 3  ", 2, true, 1.23f},
      {"       ", 2, true, 0.0f},
      {"  -    ", 2, true, 0.0f},
      {"  1.2.3", 2, false, 0.0f},
      {"   12345", 3, true, 12.345f},
      {"123E2  ", 2, true, 123.0f},  // implied point also before an exponent
      {"1.5-3  ", 2, true, 1.5e-3f},
      {"1.5D+2 ", 2, true, 150.0f},
      {"1.5q2  ", 2, true, 150.0f},
      {"E5     ", 2, true, 0.0f},
      {".      ", 2, true, 0.0f},
      {"+.     ", 2, true, 0.0f},
      {"1E     ", 2, false, 0.0f},
      {"1.5E+  ", 2, false, 0.0f},
      {"1.5-   ", 2, false, 0.0f},
      {"1.5x   ", 2, false, 0.0f},
      {"5812   ", 2, true, 58.12f},
      {" 58.1  ", 2, true, 58.1f},
      {"         5", 8, true, 5e-8f},
      {"1e39", 0, true, std::numeric_limits<float>::infinity()},
      {"-1e39", 0, true, -std::numeric_limits<float>::infinity()},
      {"1e-50", 0, true, 0.0f},
      {"1E999999999999", 0, true, std::numeric_limits<float>::infinity()},
      {"i n f", 0, true, std::numeric_limits<float>::infinity()},
      {"-Infinity", 0, true, -std::numeric_limits<float>::infinity()},
      {"InfX", 0, false, 0.0f},
      // Correct rounding straight to float: the halfway point between 1 and
      // the next float rounds to even, anything above it rounds up.
      {"1.000000059604644775390625", 0, true, 1.0f},
      {"1.000000059604644775390626", 0, true, 1.00000012f},
  };
  for (const ReadCase& c : cases) {
    const std::optional<float> v = read_fixed(c.field, c.d);
    const bool ok = v.has_value();
    EXPECT_EQ(ok, c.ok) << "'" << c.field << "'";
    if (ok && c.ok) {
      EXPECT_EQ(*v, c.value) << "'" << c.field << "'";
    }
  }
  const std::optional<float> nan = read_fixed(" nan", 0);
  EXPECT_TRUE(nan);
  EXPECT_TRUE(std::isnan(nan.value_or(0.0f)));
}

TEST(IntegerRead, SignsBlanksAndRange) {
  const struct {
    const char* field;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {" ", true, 0},
      {"7", true, 7},
      {" -", false, 0},
      {"- ", true, 0},
      {"+5", true, 5},
      {"1 2", true, 12},
      {"1-", false, 0},
      {"x", false, 0},
      {"     -2147483648", true, -2147483647 - 1},
      {"      2147483648", false, 0},
      {"      2147483647", true, 2147483647},
  };
  for (const auto& c : cases) {
    const std::optional<std::int32_t> v = read_integer(c.field);
    const bool ok = v.has_value();
    EXPECT_EQ(ok, c.ok) << "'" << c.field << "'";
    if (ok && c.ok) {
      EXPECT_EQ(*v, c.value) << "'" << c.field << "'";
    }
  }
}

TEST(LayoutWrite, RowsRepeatsGroupsAndLiterals) {
  const Layout row("(A,7(',',F7.4),2(',',I3))");
  std::vector<OutValue> v{OutValue::text("P0042,ok")};
  for (float f : {1.0f, 0.9675f, 0.0325f, 0.0f, 0.0f, 0.0f, 0.0f}) v.push_back(OutValue::real(f));
  v.push_back(OutValue::integer(3));
  v.push_back(OutValue::integer(2));
  EXPECT_EQ(row.write_one(v),
            "P0042,ok, 1.0000, 0.9675, 0.0325, 0.0000, 0.0000, 0.0000, 0.0000,  3,  2");

  const Layout counted("(' Tindrel processed ',I5,' profiles from ',A,' for ',A)");
  EXPECT_EQ(
      counted.write_one({OutValue::integer(12), OutValue::text("db.txt"), OutValue::text("CA  ")}),
      " Tindrel processed    12 profiles from db.txt for CA  ");

  const Layout compound("(A16,1PE10.4)");
  EXPECT_EQ(compound.write_one({OutValue::text("ETHANE"), OutValue::real(0.1234f)}),
            "          ETHANE1.2340E-01");
  const Layout text16("(A16)");
  EXPECT_EQ(text16.write_one({OutValue::text("ABCDEFGHIJKLMNOPQR")}), "ABCDEFGHIJKLMNOP");

  // Slashes give record breaks; a layout that begins with one, an empty line.
  const Layout lines("(/'a'//'b')");
  EXPECT_EQ(lines.write({}), (std::vector<std::string>{"", "a", "", "b"}));
  // A quote inside a literal is written twice; blanks outside quotes do not count.
  EXPECT_EQ(Layout(" ( 'it''s' , I 3 ) ").write_one({OutValue::integer(5)}), "it's  5");
  // Values left when the layout ends: a new record from the last group, whose
  // literal after the last value is still written.
  const Layout again("(A,2(',',I1))");
  EXPECT_EQ(again.write({OutValue::text("x"), OutValue::integer(1), OutValue::integer(2),
                         OutValue::integer(3)}),
            (std::vector<std::string>{"x,1,2", ",3,"}));
  // Writing stops at the first data descriptor without a value.
  EXPECT_EQ(Layout("(A,'-',I2,'!')").write_one({OutValue::text("a")}), "a-");
  // Text buffers are padded to their length.
  EXPECT_EQ(Layout("(F7.4)").write_buffer(std::vector<OutValue>{OutValue::real(1.0f)}, 16),
            " 1.0000         ");
}

TEST(LayoutWrite, MalformedNotationIsRejected) {
  for (const char* bad : {"A16", "(A16", "(Z3)", "(F7)", "('open)", "(A16))", "(2PE10.4)"}) {
    EXPECT_THROW(Layout{bad}, std::invalid_argument) << bad;
  }
}

TEST(LayoutRead, ColumnsSkipsTextWidthsAndPadding) {
  const Layout mw("(19X,F7.2)");
  float w = 0.0f;
  EXPECT_EQ(mw.read_buffer("ALK1                 58.12", {InValue::real(w)}), ReadOutcome::kNormal);
  EXPECT_EQ(w, 58.12f);
  EXPECT_EQ(mw.read_buffer("ALK1", {InValue::real(w)}), ReadOutcome::kNormal);  // blanks: 0
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(mw.read_buffer("ALK1                  5x.1", {InValue::real(w)}), ReadOutcome::kError);

  // A7 into a 16-character value keeps seven characters and nine blanks.
  const Layout cols("(36X,30A7)");
  std::string line(36, ' ');
  line += "ALK1   ETHE   OLE";
  char a[16], b[16], c[16];
  EXPECT_EQ(
      cols.read_buffer(line, {InValue::text(a, 16), InValue::text(b, 16), InValue::text(c, 16)}),
      ReadOutcome::kNormal);
  EXPECT_EQ(std::string(a, 16), "ALK1            ");
  EXPECT_EQ(std::string(c, 16), "OLE             ");

  // A field wider than the value keeps the rightmost characters.
  char two[2];
  EXPECT_EQ(Layout("(A4)").read_buffer("abcd", {InValue::text(two, 2)}), ReadOutcome::kNormal);
  EXPECT_EQ(std::string(two, 2), "cd");

  std::int32_t n = -1;
  EXPECT_EQ(Layout("(8X,I2)").read_buffer("NUMSPEC=05", {InValue::integer(n)}),
            ReadOutcome::kNormal);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(Layout("(8X,I2)").read_buffer("NUMSPEC= -", {InValue::integer(n)}),
            ReadOutcome::kError);
  // A text buffer has no second record.
  EXPECT_EQ(Layout("(I1)").read_buffer("12", {InValue::integer(n), InValue::integer(n)}),
            ReadOutcome::kEnd);
}

// Fields are read straight from the record, cut where it ends; the result
// must be the one the record blank-padded to its full width gives, whatever
// the record holds and wherever it ends (a sign in a cut integer field's last
// column, a number or text field partly or wholly beyond the end).
TEST(LayoutRead, RecordCutShortReadsAsBlankPadded) {
  const char* const notations[] = {"(2A16,F10.8)", "(A16,F8.3,6X,I1,2X,A16)", "(A2,I3,1X,A5,A3)",
                                   "(19X,F7.2)",   "(A3,2I2,F4.0,1PE9.2)",    "(8X,I2)"};
  const std::string alphabet = "0123456789  +-.EeDAz'";
  std::mt19937_64 rnd(1612);
  for (const char* notation : notations) {
    const Layout layout(notation);
    for (int trial = 0; trial < 4000; ++trial) {
      std::string line(rnd() % 48, ' ');
      for (char& c : line) c = alphabet[rnd() % alphabet.size()];
      const std::string padded = line + std::string(200, ' ');
      // Up to six values of each kind; a layout takes the kinds it names.
      struct Read {
        char text[6][16];
        std::int32_t integer[6];
        float real[6];
        ReadOutcome outcome;
      };
      auto read = [&](std::string_view record, Read& r) {
        std::memset(&r, 0, sizeof r);
        std::vector<InValue> values;
        int t = 0, i = 0, f = 0;
        for (const char* p = notation; *p != '\0'; ++p) {
          const int count = p > notation && p[-1] == '2' ? 2 : 1;
          for (int k = 0; k < count; ++k) {
            if (*p == 'A') values.push_back(InValue::text(r.text[t], t % 2 == 0 ? 16 : 4)), ++t;
            if (*p == 'I') values.push_back(InValue::integer(r.integer[i++]));
            if (*p == 'F' || (*p == 'E' && p[-1] == 'P'))
              values.push_back(InValue::real(r.real[f++]));
          }
        }
        r.outcome = layout.read_buffer(record, values);
      };
      Read cut{};
      Read full{};
      read(line, cut);
      read(padded, full);
      ASSERT_EQ(cut.outcome, full.outcome) << notation << " '" << line << "'";
      ASSERT_EQ(std::memcmp(cut.text, full.text, sizeof cut.text), 0)
          << notation << " '" << line << "'";
      ASSERT_EQ(std::memcmp(cut.integer, full.integer, sizeof cut.integer), 0)
          << notation << " '" << line << "'";
      ASSERT_EQ(std::memcmp(cut.real, full.real, sizeof cut.real), 0)
          << notation << " '" << line << "'";
    }
  }
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("layout_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir_;
};

using LineReading = TempDir;

TEST_F(LineReading, TerminatorsCuttingAndLastLine) {
  auto r = LineReader::open(file("a.txt", "one\r\ntwo\nthree\rfour\r\r\nlong line here\nlast"));
  ASSERT_TRUE(r);
  std::vector<std::string> got;
  std::string line;
  while (r->next(line, 8)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "", "long lin", "last"}));
  EXPECT_FALSE(r->next(line, 8));

  auto empty = LineReader::open(file("e.txt", ""));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->next(line, 8));
  EXPECT_FALSE(LineReader::open((dir_ / "missing").string()));
  EXPECT_FALSE(LineReader::open(dir_.string()));  // a directory cannot be opened
}

TEST_F(LineReading, LocationCountsEveryRecordThenNamesTheEnd) {
  const std::string path = file("n.txt", "one\r\n\rthree is long\nfour");
  auto r = LineReader::open(path);
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(r->next(line, 5));
  const LineLocation third = r->location(line);
  EXPECT_EQ(third.file, path);
  EXPECT_EQ(third.line, 3u);
  EXPECT_EQ(third.text, "three");  // as read: cut to the width
  EXPECT_FALSE(third.end_of_file);
  ASSERT_TRUE(r->next(line, 5));
  EXPECT_FALSE(r->next(line, 5));
  EXPECT_EQ(describe(r->location(line)), path + ": end of file after line 4");

  auto empty = LineReader::open(file("e.txt", ""));
  EXPECT_FALSE(empty->next(line, 5));
  EXPECT_EQ(describe(empty->location(line)),
            (dir_ / "e.txt").string() + ": end of file after line 0");
}

// A text read without the file system gives the records, views, skips,
// copies and locations a file of the same bytes gives: texts around the
// reader's 64 KB buffer, with a CR LF and a lone CR across its end, a line
// longer than the buffer, and no terminator at the end.
TEST_F(LineReading, ATextReadsAsTheFileOfItsBytes) {
  const std::size_t kChunk = 1 << 16;
  std::string crossing(kChunk - 1, 'a');
  crossing += "\r\nb\rc";
  std::string long_line = "x\n" + std::string(3 * kChunk, 'y') + "\n.z\r";
  std::string many;
  for (int i = 0; i < 20000; ++i) many += (i % 7 == 0 ? "." : "line ") + std::to_string(i) + "\r\n";
  for (const std::string& bytes : {std::string(), std::string("one"), crossing, long_line, many}) {
    const std::string path = file("t.txt", bytes);
    auto from_file = LineReader::open(path);
    auto from_text = LineReader::over_text(path, bytes);
    ASSERT_TRUE(from_file && from_text);
    EXPECT_EQ(from_text->size(), from_file->size());
    std::string_view a;
    std::string_view b;
    for (int k = 0;; ++k) {
      if (k % 5 == 3) {
        const bool found = from_file->skip_past_line_beginning_with('.', 250);
        ASSERT_EQ(from_text->skip_past_line_beginning_with('.', 250), found);
      }
      const bool more = from_file->next_view(a, 250);
      ASSERT_EQ(from_text->next_view(b, 250), more);
      EXPECT_EQ(a, b);
      EXPECT_EQ(from_text->line_number(), from_file->line_number());
      EXPECT_EQ(from_text->bytes_read(), from_file->bytes_read());
      if (!more) break;
    }
    EXPECT_EQ(describe(from_text->location(b)), describe(from_file->location(a)));
  }
}

TEST(Location, ShowsTerminalUnsafeBytesEscaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"PROPANOL   0.5", "PROPANOL   0.5"},
      {"a\tb\\c", "a\\tb\\c"},  // a backslash stays, as in Windows paths
      {std::string("\x1b[2J\0\x7f\r", 7), "\\x1B[2J\\x00\\x7F\\x0D"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 text stays
      {"\xc2\x9b"
       "1m",
       "\\xC2\\x9B1m"},  // a C1 control
      {"\xff\xc3(\xed\xa0\x80\xe2\x82", "\\xFF\\xC3(\\xED\\xA0\\x80\\xE2\\x82"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe({"f\x1b.dat", 12, c.text, false}), "f\\x1B.dat:12: " + c.shown) << c.text;
}

TEST_F(LineReading, LayoutReadFromFileNeedsARecord) {
  auto r = LineReader::open(file("c.txt", "x\n"));
  char a[7];
  const Layout l("(A7)");
  EXPECT_EQ(l.read_file(*r, 250, std::vector<InValue>{InValue::text(a, 7)}), ReadOutcome::kNormal);
  EXPECT_EQ(std::string(a, 7), "x      ");
  EXPECT_EQ(l.read_file(*r, 250, std::vector<InValue>{InValue::text(a, 7)}), ReadOutcome::kEnd);
}

TEST_F(LineReading, LayoutReadWalksOnAfterTheLastValue) {
  // Values left at the closing parenthesis: a new record, from the last group.
  auto r = LineReader::open(file("g.txt", "a1\n2\n3\n"));
  char a[1];
  std::int32_t i = 0, j = 0, k = 0;
  EXPECT_EQ(Layout("(A1,(I1))")
                .read_file(*r, 250,
                           std::vector<InValue>{InValue::text(a, 1), InValue::integer(i),
                                                InValue::integer(j), InValue::integer(k)}),
            ReadOutcome::kNormal);
  EXPECT_EQ(std::string(a, 1) + std::to_string(i) + std::to_string(j) + std::to_string(k), "a123");

  // With no values left the walk still takes the record breaks before the
  // next data descriptor: "(I1/)" uses two records.
  r = LineReader::open(file("s.txt", "1\n2\n3\n"));
  const Layout slash("(I1/)");
  EXPECT_EQ(slash.read_file(*r, 250, std::vector<InValue>{InValue::integer(i)}),
            ReadOutcome::kNormal);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(slash.read_file(*r, 250, std::vector<InValue>{InValue::integer(i)}), ReadOutcome::kEnd);
  EXPECT_EQ(i, 3);
  // It stops at the next data descriptor: "(I1,I1/)" with one value, one record.
  r = LineReader::open(file("t.txt", "12\n34\n"));
  const Layout stop("(I1,I1/)");
  EXPECT_EQ(stop.read_file(*r, 250, std::vector<InValue>{InValue::integer(i)}),
            ReadOutcome::kNormal);
  EXPECT_EQ(stop.read_file(*r, 250, std::vector<InValue>{InValue::integer(i)}),
            ReadOutcome::kNormal);
  EXPECT_EQ(i, 3);
}

TEST_F(LineReading, TerminatorsAcrossTheReadBuffer) {
  // The reader takes the file in chunks of 64 KiB: a CR LF split between two
  // chunks is still one terminator, and a line longer than a chunk is cut once.
  const std::string first(65535, 'x');
  auto r = LineReader::open(file("b.txt", first + "\r\n" + std::string(70000, 'y') + "\rz"));
  ASSERT_TRUE(r);
  std::vector<std::string> got;
  std::string line;
  while (r->next(line, 250)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{std::string(250, 'x'), std::string(250, 'y'), "z"}));
}

TEST_F(LineReading, ViewsOfLinesMatchTheCopiedLines) {
  // Lines of many lengths and every terminator, with terminators (a CR LF
  // split among them) falling on the ends of the 64 KiB read chunks, lines
  // longer than a chunk and a last line without terminator. The views, the
  // copies and a reader that takes turns must see the same records, line
  // numbers and byte counts.
  constexpr std::size_t kChunk = 65536;
  std::mt19937 rnd(11);
  std::string bytes;
  std::vector<std::string> expected;
  const std::string ends[] = {"\n", "\r\n", "\r"};
  // Where the chunk held by the reader of views starts: a line that does not
  // end in it moves to the front of the next one, unless it fills a chunk.
  std::size_t chunk = 0;
  while (bytes.size() < 600000) {
    const std::size_t start = bytes.size();
    std::size_t length = rnd() % 40;
    std::string end = ends[rnd() % 3];
    const std::size_t to_end = chunk + kChunk - 1 - start;  // to the chunk's last byte
    if (to_end < 60 && rnd() % 2 == 0) length = to_end;     // terminator there
    if (expected.size() % 5000 == 2500) length = kChunk + rnd() % 70000;  // longer than a chunk
    // An empty line after a lone CR does not end in a lone LF: that would be
    // the CR's LF.
    if (length == 0 && end == "\n" && bytes.ends_with('\r')) end = "\r\n";
    std::string text(length, ' ');
    for (char& c : text) c = static_cast<char>('a' + rnd() % 26);
    expected.push_back(text.substr(0, 250));
    bytes += text + end;
    const std::size_t stop = start + length;  // the terminator
    while (!(stop < chunk + kChunk - 1 || (stop == chunk + kChunk - 1 && end == "\n"))) {
      if (start == chunk) {  // copied: the chunks that follow are read whole
        chunk += (bytes.size() - chunk) / kChunk * kChunk;
        break;
      }
      chunk = start;
    }
  }
  bytes += "last";
  expected.push_back("last");
  const std::string path = file("v.txt", bytes);

  auto copies = LineReader::open(path);
  auto views = LineReader::open(path);
  auto turns = LineReader::open(path);
  std::string copy;
  std::string turn;
  std::string_view view;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(copies->next(copy, 250));
    ASSERT_TRUE(views->next_view(view, 250));
    if (i % 2 == 0) {
      ASSERT_TRUE(turns->next(turn, 250));
    } else {
      std::string_view v;
      ASSERT_TRUE(turns->next_view(v, 250));
      turn = v;
    }
    ASSERT_EQ(copy, expected[i]) << "line " << i + 1;
    ASSERT_EQ(view, expected[i]) << "line " << i + 1;
    ASSERT_EQ(turn, expected[i]) << "line " << i + 1;
    ASSERT_EQ(views->line_number(), i + 1);
    ASSERT_EQ(views->bytes_read(), copies->bytes_read()) << "line " << i + 1;
    ASSERT_EQ(turns->bytes_read(), copies->bytes_read()) << "line " << i + 1;
    ASSERT_EQ(views->location(view).text, expected[i]);
  }
  EXPECT_FALSE(views->next_view(view, 250));
  EXPECT_FALSE(views->next_view(view, 250));
  EXPECT_EQ(views->bytes_read(), bytes.size());
  EXPECT_EQ(describe(views->location(view)),
            path + ": end of file after line " + std::to_string(expected.size()));

  auto empty = LineReader::open(file("e.txt", ""));
  EXPECT_FALSE(empty->next_view(view, 250));
  auto lone_cr = LineReader::open(file("r.txt", "\r"));
  ASSERT_TRUE(lone_cr->next_view(view, 250));
  EXPECT_EQ(view, "");
  EXPECT_FALSE(lone_cr->next_view(view, 250));
}

// Random lines of points, letters and blanks with every terminator (a CR LF
// split at the end of a read chunk and lines longer than a chunk among them),
// with and without a last terminator. In odd rounds, lines beginning with a
// point are rare: scans then run to the ends of the chunks.
std::string random_point_lines(std::mt19937& rnd, int round) {
  constexpr std::size_t kChunk = 65536;
  const std::string ends[] = {"\n", "\r\n", "\r"};
  std::string bytes;
  const std::size_t size = 1000 + rnd() % 300000;
  while (bytes.size() < size) {
    std::size_t length = rnd() % 30;
    if (rnd() % 4000 == 0) length = kChunk + rnd() % 1000;
    for (std::size_t i = 0; i < length; ++i) bytes.push_back(".a ."[rnd() % 4]);
    if (length > 0 && bytes[bytes.size() - length] == '.' && round % 2 == 1 && rnd() % 300 != 0)
      bytes[bytes.size() - length] = 'a';
    if (rnd() % 3 != 0) bytes += ends[rnd() % 3];
  }
  // Terminators and points at the ends of the first chunks.
  const char* at_chunk_end[] = {"\r\n.", "\r.", "\n.", "\r\r", "a\r\n"};
  for (std::size_t c = 1; c * kChunk + 2 < bytes.size(); ++c) {
    const char* put = at_chunk_end[rnd() % 5];
    bytes.replace(c * kChunk - 1 - rnd() % 2, std::strlen(put), put);
  }
  if (round % 4 < 2 && !bytes.ends_with('\n')) bytes += "\n";
  return bytes;
}

TEST_F(LineReading, SkippingToALineBeginningWithAPointMatchesReadingLineByLine) {
  // Skipping to the next line that begins with a point and then reading a
  // few lines must see what reading line by line sees: the same results, line
  // numbers, byte counts and lines after it.
  std::mt19937 rnd(5);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const std::string path =
        file("p" + std::to_string(round) + ".txt", random_point_lines(rnd, round));
    auto lines = LineReader::open(path);
    auto skips = LineReader::open(path);
    std::string_view line;
    std::string_view view;
    for (;;) {
      bool found = false;
      while (lines->next_view(line, 250)) {
        if (!line.empty() && line[0] == '.') {
          found = true;
          break;
        }
      }
      ASSERT_EQ(skips->skip_past_line_beginning_with('.', 250), found);
      ASSERT_EQ(skips->line_number(), lines->line_number());
      ASSERT_EQ(skips->bytes_read(), lines->bytes_read()) << "line " << lines->line_number();
      if (!found) break;
      for (auto n = rnd() % 3; n > 0; --n) {
        const bool more = lines->next_view(line, 250);
        ASSERT_EQ(skips->next_view(view, 250), more);
        if (!more) break;
        ASSERT_EQ(view, line) << "line " << lines->line_number();
      }
    }
  }
}

TEST_F(LineReading, CopiedRecordsReadBackAsTheRecordsOfTheFile) {
  // Records copied to memory, up to a line beginning with a point or in
  // pieces of a few bytes to a few chunks, read back through TextLines as the
  // same records with the same line numbers; the reader goes on after them
  // as reading line by line would.
  std::mt19937 rnd(7);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const std::string path =
        file("c" + std::to_string(round) + ".txt", random_point_lines(rnd, round));
    auto lines = LineReader::open(path);
    auto copies = LineReader::open(path);
    std::string_view line;
    std::string_view copied;
    TextBuffer text;
    for (bool more = true; more;) {
      text.clear();
      const std::size_t limit = rnd() % 2 == 0 ? 1 + rnd() % 300 : 1 + rnd() % 200000;
      const std::size_t base = copies->line_number();
      const bool to_point = round % 3 != 2;
      LineReader::CopyEnd end = LineReader::CopyEnd::kEndOfFile;
      std::size_t copied_lines = 0;
      if (to_point) {
        end = copies->copy_past_line_beginning_with('.', 250, text, limit);
      } else {
        copied_lines = copies->copy_lines(250, text, limit);
        // Short of the limit only at the end of the file.
        end = text.size() >= limit ? LineReader::CopyEnd::kLimit : LineReader::CopyEnd::kEndOfFile;
      }
      TextLines back(text);
      while (back.next_view(copied, 250)) {
        ASSERT_TRUE(lines->next_view(line, 250));
        if (to_point) {
          ASSERT_FALSE(!line.empty() && line[0] == '.');
        }
        ASSERT_EQ(copied, line) << "line " << lines->line_number();
        ASSERT_EQ(base + back.line_number(), lines->line_number());
      }
      if (!to_point) {
        ASSERT_EQ(copied_lines, back.line_number());
      }
      if (end == LineReader::CopyEnd::kLineFound) {
        ASSERT_TRUE(lines->next_view(line, 250));
        ASSERT_EQ(line[0], '.');
      } else if (end == LineReader::CopyEnd::kLimit) {
        ASSERT_GE(text.size(), limit);
      } else {
        ASSERT_FALSE(lines->next_view(line, 250));
        more = false;
      }
      ASSERT_EQ(copies->line_number(), lines->line_number());
      ASSERT_EQ(copies->bytes_read(), lines->bytes_read()) << "line " << lines->line_number();
    }
    EXPECT_FALSE(copies->next_view(copied, 250));
  }
  // Lines in memory end as in a file: a lone CR, CR LF, LF, or the text's end.
  TextBuffer text;
  text.append(std::string_view("a\rb\r\nc\n\r\rlast"));
  TextLines back(text);
  std::vector<std::string> got;
  for (std::string_view l; back.next_view(l, 250);) got.emplace_back(l);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "", "", "last"}));
}

using RecordWriting = TempDir;

TEST_F(RecordWriting, EveryRecordEndsWithCrLfAndOldContentsGo) {
  const std::string p = file("out.txt", "old contents that are longer\n");
  auto w = RecordWriter::create(p);
  w->write("a");
  w->write("");
  w->close();
  std::ifstream in(p, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "a\r\n\r\n");
  EXPECT_THROW(RecordWriter::create((dir_ / "no" / "such" / "dir").string()), Failure);
}

}  // namespace
}  // namespace common
