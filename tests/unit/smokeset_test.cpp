// smokeset's own rules: EPA's number forms, the GSPRO and GSCNV lines with
// SMOKE's checks, the command line, the output set that keeps nothing of a
// run that fails, and the shared CSV reader on bytes in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/system/run_end.h"
#include "smokeset/gspro_file.h"
#include "smokeset/options.h"
#include "smokeset/output_set.h"
#include "speciate/csv_file.h"
#include "tests/capture_console.h"

namespace smokeset {
namespace {

// A file that cannot be opened yields an empty string rather than an error, so a missing output
// shows up as a failed comparison. Binary mode keeps line ends as they are on disk.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test an empty directory under the system's temporary one. The working directory stays
// as it was, so a test must reach its files through path() or dir_. The directory's name holds
// only the test's name and is therefore the same on the next run.
class SmokesetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("smokeset_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run left under the same name; a directory that does not exist is
    // no error here.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST(NumberForms, AsEpaPrintsThem) {
  // The rows cover the edges of rounding and sign. 9.9999996e-5 has a mantissa that rounds to
  // 10.000000, so it must carry into the exponent and give 1.000000E-04. Negative zero loses its
  // sign while -2.5e-7 keeps it, and 1e-300 needs three exponent digits.
  const struct {
    double value;
    const char* exponent;
    const char* fixed;
  } cases[] = {
      {7.3e-3, "7.300000E-03", "0.00730000"},    {142.3, "1.423000E+02", "142.30000000"},
      {0.0, "0.000000E+00", "0.00000000"},       {-0.0, "0.000000E+00", "0.00000000"},
      {1.0 / 3.0, "3.333333E-01", "0.33333333"}, {2.0 / 3.0, "6.666667E-01", "0.66666667"},
      {1.25, "1.250000E+00", "1.25000000"},      {9.9999996e-5, "1.000000E-04", "0.00010000"},
      {1e-300, "1.000000E-300", "0.00000000"},   {-2.5e-7, "-2.500000E-07", "-0.00000025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Both functions add to the string they are given, so each starts from an empty one and the
    // comparison covers all they wrote.
    std::string e;
    append_exponent(e, c.value);
    EXPECT_EQ(e, c.exponent);
    std::string f;
    append_fixed8(f, c.value);
    EXPECT_EQ(f, c.fixed);
  }
}

TEST_F(SmokesetFiles, GsproAndGscnvLinesInEpasLayout) {
  {
    TextFile text(path("g.txt"), "g.txt");
    GsproFile gspro(text);
    gspro.header(header_line("#AQM", "CMAQ"));
    gspro.line("0000", "TOG", "AACD", 7.3e-3, 60.0, 7.3e-3);
    // A name longer than its field is never cut: SMOKE splits at blanks.
    gspro.line("0000", "TOG", "ALD2_PRIMARY", 0.5, 44.0, 0.25);
    // Both writers put their lines into the same TextFile, so the order of the calls is the order
    // of the lines expected below.
    GscnvFile gscnv(text);
    gscnv.line("VOC", "TOG", "0000", 1.17481203);
    text.close();
  }
  // AACD is followed by seven blanks: a field of ten and a separator. ALD2_PRIMARY has twelve
  // characters, keeps one blank behind it and so moves its numbers two columns to the right.
  EXPECT_EQ(
      read_all(dir_ / "g.txt"),
      "#AQM                 CMAQ\n"
      "0000                 TOG                  AACD       7.300000E-03  6.000000E+01  "
      "7.300000E-03 \n"
      "0000                 TOG                  ALD2_PRIMARY 5.000000E-01  4.400000E+01  "
      "2.500000E-01 \n"
      "VOC                  TOG                  0000                 1.17481203          \n");
}

// Lines that SMOKE would refuse are the program's fault: each throws.
TEST_F(SmokesetFiles, LinesSmokeWouldRefuseAreFaults) {
  TextFile text(path("g.txt"), "g.txt");
  GsproFile gspro(text);
  gspro.line("P1", "TOG", "PAR", 0.5, 14.0, 0.5);
  EXPECT_THROW(gspro.line("P1", "TOG", "PAR", 0.1, 14.0, 0.1), ProgramFault);  // twice
  EXPECT_THROW(gspro.line("P1", "TOG", "OLE", 0.1, 0.0, 0.1), ProgramFault);   // zero divisor
  EXPECT_THROW(gspro.line("P1", "TOG", "OLE", std::nan(""), 1.0, 0.1), ProgramFault);  // not finite
  EXPECT_THROW(gspro.header("#late"), ProgramFault);                                   // after data
  // PAR was already given for P1, but under TOG; a repeat counts only within the same profile and
  // pollutant.
  gspro.line("P1", "NONHAPTOG", "PAR", 0.5, 14.0, 0.5);  // another pollutant: fine
  gspro.line("P2", "TOG", "PAR", 0.5, 14.0, 0.5);
  // The species is new and the numbers are valid, so only the order is at fault: the P2 line above
  // has ended the P1 lines for TOG.
  EXPECT_THROW(gspro.line("P1", "TOG", "OLE", 0.1, 1.0, 0.1), ProgramFault);  // not together
  GscnvFile gscnv(text);
  // No GSCNV line has been written yet, so it is the missing # that is refused, not the header's
  // place.
  EXPECT_THROW(gscnv.header("no hash"), ProgramFault);
  gscnv.line("VOC", "TOG", "P1", 1.0);
  EXPECT_THROW(gscnv.line("VOC", "TOG", "P1", 1.0), ProgramFault);
}

TEST_F(SmokesetFiles, OutputSetKeepsNothingUntilCommitted) {
  {
    OutputSet set(dir_.string());
    set.create("a.txt")->line("x");
    set.create("b.txt")->line("y");
    // While the set is open, the output exists only under its temporary name.
    EXPECT_TRUE(std::filesystem::exists(dir_ / temporary_name("a.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
  }  // not committed: removed
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  {
    // The stream is a temporary object, closed at the end of this statement, so the old file is
    // complete before the set starts. The commit must then replace it.
    std::ofstream(dir_ / "a.txt") << "old";
    OutputSet set(dir_.string());
    auto a = set.create("a.txt");
    a->line("new");
    a->close();
    set.commit();
  }
  EXPECT_EQ(read_all(dir_ / "a.txt"), "new\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / temporary_name("a.txt")));
}

struct OptionCase {
  std::vector<std::string> args;
  std::string error;  // empty: accepted
};

TEST(Options, RefusalsSayWhatIsWrong) {
  // Values may follow an option as the next argument or after an equals sign. 2024 is a leap year
  // and 2023 is not, so only the first February 29 passes; 2026-2-19 fails for its one-digit
  // month.
  const OptionCase cases[] = {
      {{"--mechanism", "A,B", "--run-type=CRITERIA", "--aqm", "CAMX", "--out", "o"}, ""},
      {{"--toxics", "t.csv", "--toxics-pollutant", "HAPTOG", "--run-label", "MINE"}, ""},
      {{"--date", "2024-02-29"}, ""},
      {{"--date", "2023-02-29"}, "--date must be a date YYYY-MM-DD, not 2023-02-29"},
      {{"--date", "2026-2-19"}, "--date must be a date YYYY-MM-DD, not 2026-2-19"},
      {{"--aqm", "WRF"}, "--aqm must be CMAQ, CAMX or all, not WRF"},
      {{"--mechanism", "A,,B"}, "--mechanism: bad list A,,B"},
      {{"--mechanism", "all,A"}, "--mechanism: bad list all,A"},
      {{"--mechanism", "../A"}, "--mechanism: bad name ../A"},
      {{"--out"}, "--out needs a value"},
      {{"--out", "a", "--out", "b"}, "--out is given twice"},
      {{"--toxics", "t.csv"}, "--toxics, --toxics-pollutant and --run-label go together"},
      {{"--toxics", "t", "--toxics-pollutant", "HAP", "--run-label", "L"},
       "--toxics-pollutant must be a name ending in TOG (as NONHAPTOG), not HAP"},
      {{"extra"}, "unexpected argument extra"},
      {{"-v"}, "unexpected argument -v"},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> args{"smokeset"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.size() > 1 ? args[1] : "");
    const ParsedOptions parsed = parse_options(args);
    // Exactly one outcome is allowed: options without an error text, or an error text without
    // options.
    EXPECT_EQ(parsed.options.has_value(), c.error.empty());
    EXPECT_EQ(parsed.error, c.error);
  }
  const ParsedOptions parsed =
      parse_options(std::vector<std::string>{"smokeset", "--mechanism", "B,A,B", "--aqm", "all"});
  ASSERT_TRUE(parsed.options);
  // A repeated name is dropped and the order of first mention kept: B,A,B gives B, A.
  EXPECT_EQ(parsed.options->mechanisms, (std::vector<std::string>{"B", "A"}));
  // The word "all" is stored as an empty list.
  EXPECT_TRUE(parsed.options->aqms.empty());
  EXPECT_EQ(parsed.options->out_dir, ".");
}

TEST(CsvFromBytes, RecordsAndLineEndsAsFromAFile) {
  // The byte order mark stands in a literal of its own because a hex escape takes in every hex
  // digit after it, and the A of the header would be one. The records end in CR LF, LF, CR and
  // nothing at all.
  const std::string bytes =
      "\xEF\xBB\xBF"
      "A,B,C\r\n1,\"x, \"\"y\"\"\",3\r\n  \n4,5,6\r7,8,9";
  common::CaptureConsole console;
  // Columns come back in the order asked for, not the file's: the record 4,5,6 gives 6, 5.
  speciate::CsvFile file(speciate::CsvInput::memory("t.csv", bytes), {"C", "B"},
                         speciate::Messages{console, true, "smokeset"});
  std::vector<std::string> v;
  ASSERT_TRUE(file.next(v));
  EXPECT_EQ(v, (std::vector<std::string>{"3", "x, \"y\""}));
  ASSERT_TRUE(file.next(v));
  EXPECT_EQ(v, (std::vector<std::string>{"6", "5"}));
  // The line of two blanks is skipped as a record but still counted: header 1, first record 2,
  // blanks 3, this record 4.
  EXPECT_EQ(file.line_number(), 4);
  ASSERT_TRUE(file.next(v));
  EXPECT_EQ(v, (std::vector<std::string>{"9", "8"}));
  EXPECT_FALSE(file.next(v));
}

TEST(CsvFromBytes, FaultsNameTheTableAndLine) {
  const struct {
    std::string bytes;
    std::string messages;
  } cases[] = {
      {"", "smokeset: t.csv is empty\r\n"},
      {"A,C\n", "smokeset: t.csv: no column B in the header\r\n"},
      {"A,B\n1,2\n3\n", "smokeset: t.csv:3: too few fields\r\nsmokeset: t.csv:3: 3\r\n"},
      {"A,B\n1,\"2\n",
       "smokeset: t.csv:2: unclosed quotation mark\r\nsmokeset: t.csv:2: 1,\"2\r\n"},
      {"A,B\n\x1b[31m,\"\n",
       "smokeset: t.csv:2: unclosed quotation mark\r\nsmokeset: t.csv:2: \\x1B[31m,\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    common::CaptureConsole console;
    try {
      // The constructor stands inside the try as well, so a fault is caught whether it arises
      // there or in next().
      speciate::CsvFile file(speciate::CsvInput::memory("t.csv", c.bytes), {"A", "B"},
                             speciate::Messages{console, true, "smokeset"});
      std::vector<std::string> v;
      while (file.next(v)) {
      }
      ADD_FAILURE() << "no fault";
    } catch (const common::Failure& end) {
      EXPECT_EQ(end.status, common::ExitStatus::kInputFailure);
    }
    // Checked after the catch, since the messages must have been written by the time the failure
    // is thrown. The last case expects the escape byte spelled out as \x1B, so that text from a
    // table cannot steer the terminal.
    EXPECT_EQ(console.stderr_text, c.messages);
  }
}

}  // namespace
}  // namespace smokeset
