// The run report: reading summary rows and GSPRO lines back, the class split
// of a profile, and whole runs of the program in a scratch directory (the
// page's counts, escaping, and the message and status for each kind of bad
// input).
#include "report/runreport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/profile_names.h"
#include "report/run_digest.h"
#include "report/run_reader.h"
#include "report/sha256.h"
#include "report/summary_rows.h"
#include "report/tidy_table.h"
#include "tests/capture_console.h"
#include "tests/unit/scratch_dir_fixture.h"

namespace report {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "Mech:,DEMO\r\nInput:,params.txt\r\nOutput:,run.GSP\r\n\r\n"
    "Profile,Msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,Compounds,Asn's\r\n";

// Ten fields follow the profile name: the message, seven figures and two counts. Whatever stands
// before those ten is the name, which is how A,B can keep its comma.
TEST(SummaryRows, ProfileAndErrorRows) {
  auto row = parse_summary_row(
      "EXH02,[c], 1.0000, 0.7855, 0.2015, 0.0130,-0.0150,-0.1300, 0.1500, 17, 13");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->kind, RowKind::kProfile);
  EXPECT_EQ(row->name, "EXH02");
  EXPECT_EQ(row->msg, "[c]");
  EXPECT_DOUBLE_EQ(row->figures[kUNKfrc], -0.13);
  EXPECT_DOUBLE_EQ(row->figures[kNVOCfrc], 0.15);
  EXPECT_EQ(row->compounds, 17);
  EXPECT_EQ(row->lines, 13);

  // Names may hold commas; figures too wide for their column are asterisks.
  row =
      parse_summary_row("A,B,ok,*******,100.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,***, 12");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "A,B");
  // An overflowed column does not make the row bad: a figure of asterisks is read as NaN and a
  // count of asterisks as -1, so callers have to expect both.
  EXPECT_TRUE(std::isnan(row->figures[kInputWt]));
  EXPECT_DOUBLE_EQ(row->figures[kAsnFrc], 100.0);
  EXPECT_EQ(row->compounds, -1);

  struct ErrorCase {
    const char* text;
    RowKind kind;
    const char* name;
    const char* compound;
  };
  // These short rows carry no figures, and the text after the name decides the kind. Only the
  // not-found form fills in compound, which may hold blanks itself.
  for (const ErrorCase& c : {ErrorCase{"P1,Error", RowKind::kError, "P1", ""},
                             ErrorCase{"P 2,No mass", RowKind::kNoMass, "P 2", ""},
                             ErrorCase{"P3,Not found: XYZ 1", RowKind::kNotFound, "P3", "XYZ 1"}}) {
    row = parse_summary_row(c.text);
    ASSERT_TRUE(row) << c.text;
    EXPECT_EQ(row->kind, c.kind) << c.text;
    EXPECT_EQ(row->name, c.name) << c.text;
    EXPECT_EQ(row->compound, c.compound) << c.text;
  }

  // In turn: an unknown message, a figure with a stray letter, six figures instead of seven, a
  // name alone, and a note line. The note is refused here because parse_note is what reads it.
  for (const char* bad : {"P1,fine, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  3,  2",
                          "P1,ok, 1.0x00, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  3,  2",
                          "P1,ok, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000,  3,  2", "P1",
                          ",[a],Used to assign model species to unknown mass. File = unknown.dat"})
    EXPECT_FALSE(parse_summary_row(bad)) << bad;
  EXPECT_EQ(parse_note(",[a],Used to assign model species to unknown mass. File = x"), 'a');
  EXPECT_EQ(parse_note(",[d],Negative NOAfrc indicates ..."), 'd');
  // A line shaped like a note but with the letter e gives 0, so the caller can tell it from a
  // known note.
  EXPECT_EQ(parse_note(",[e],Other"), 0);
}

TEST(SummaryRows, Figures) {
  struct Case {
    const char* text;
    double value;
  };
  // Leading blanks, signs, exponents and infinity are all accepted. Infinity can be checked here
  // because EXPECT_DOUBLE_EQ holds for equal infinities; NaN equals nothing, not even itself, and
  // so needs the separate loop below.
  for (const Case& c : {Case{" 0.6600", 0.66}, Case{"-0.0150", -0.015}, Case{"400.0000", 400.0},
                        Case{"4.2776E-03", 4.2776e-3}, Case{"1.0000E+02", 100.0},
                        Case{"0.1234567", 0.1234567}, Case{"-Infinity", -HUGE_VAL}}) {
    const auto value = read_figure(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
  // value_or(0.0) turns a missing result into a plain number, so this fails both when the text is
  // refused and when it is read as something other than NaN.
  for (const char* text : {"*******", "**********", "NaN"})
    EXPECT_TRUE(std::isnan(read_figure(text).value_or(0.0))) << text;
  // The whole text must be a decimal number. strtod by itself would take 0x10 as 16 and would stop
  // quietly at the second point of 1.0.0.
  for (const char* text : {"", "1E", "1.0E+", "1.0.0", "0x10", "1,0", "ok"})
    EXPECT_FALSE(read_figure(text)) << text;
}

// The caller passes the profile name in, because a GSPRO line cannot be split at its commas alone:
// with the name A,B it has seven pieces instead of six.
TEST(GsproLines, ReadAfterTheProfilePrefix) {
  GsproLine line;
  ASSERT_TRUE(belongs_to("EXH01,TOG,ETHE,4.2776E-03,1.0,0.1200000", "EXH01"));
  // An empty string means success; otherwise the return value is the problem, worded for use in a
  // message.
  EXPECT_EQ(parse_gspro_line("EXH01,TOG,ETHE,4.2776E-03,1.0,0.1200000", "EXH01", line), "");
  EXPECT_EQ(line.species, "ETHE");
  EXPECT_DOUBLE_EQ(line.fraction, 0.12);
  // EXH01 is also the start of EXH011, so the name has to be matched together with the comma after
  // it. A line that stops right after the TOG field is not counted as the profile's either.
  EXPECT_FALSE(belongs_to("EXH011,TOG,ETHE,4.2776E-03,1.0,0.1200000", "EXH01"));
  EXPECT_FALSE(belongs_to("EXH01,TOG,", "EXH01"));

  ASSERT_TRUE(belongs_to("A,B,TOG,X,**********,1.0,0.5000000", "A,B"));
  EXPECT_EQ(parse_gspro_line("A,B,TOG,X,**********,1.0,0.5000000", "A,B", line), "");
  EXPECT_TRUE(std::isnan(line.split));

  struct Bad {
    const char* text;
    const char* problem;
  };
  // Each line breaks one rule. The last fraction differs from a good one just by its leading
  // blank: read_figure accepts that in a summary figure, but a GSPRO fraction may not have it.
  for (const Bad& b : {Bad{"P,TOG,X,1.0E-01,1.0", "fewer than six fields"},
                       Bad{"P,TOG,,1.0E-01,1.0,0.1000000", "no model species name"},
                       Bad{"P,TOG,X,1.0E-01,2.0,0.1000000", "the divisor is not 1.0"},
                       Bad{"P,TOG,X,abc,1.0,0.1000000", "the split factor is not a number"},
                       Bad{"P,TOG,X,1.0E-01,1.0, 0.1000000", "the mass fraction is not a number"}})
    EXPECT_EQ(parse_gspro_line(b.text, "P", line), b.problem) << b.text;
}

// Negative NOAfrc and UNKfrc mean that model species were assigned to mass beyond what the profile
// itself accounts for. That share is moved from the assigned class to the mixture class, so the
// classes still add up to 1.
TEST(ClassSplit, MixtureMassIsTakenOutOfTheAssignedShare) {
  const auto row = parse_summary_row(
      "EXH02,[c], 1.0000, 0.7855, 0.2015, 0.0130,-0.0150,-0.1300, 0.1500, 17, 13");
  ASSERT_TRUE(row);
  // The unknown-mass mixture assigned 85 % of its own mass.
  auto split = split_classes(*row, UnknownMixture{true, 0.85});
  // The mixture share is 0.015 + 0.13 * 0.85 = 0.1255, and the assigned share is what remains of
  // AsnFrc: 0.7855 - 0.1255 = 0.66.
  EXPECT_NEAR(split[kMixture], 0.015 + 0.13 * 0.85, 1e-12);
  EXPECT_NEAR(split[kAssigned], 0.66, 1e-12);
  // The negative fractions become exact zeros here, not negative shares, since their mass is
  // already counted under the mixture.
  EXPECT_EQ(split[kUnassigned], 0.0);
  EXPECT_EQ(split[kUnknown], 0.0);
  EXPECT_NEAR(split[kNonVolatile], 0.013, 1e-12);
  EXPECT_NEAR(split[kInert], 0.2015, 1e-12);
  // Without the mixture's own row, all of the unknown mass is counted.
  split = split_classes(*row, UnknownMixture{});
  // The default mixture has no assigned share to scale by, so the sum is 0.015 + 0.13 = 0.145.
  EXPECT_NEAR(split[kMixture], 0.145, 1e-12);

  // With NOAfrc and UNKfrc positive, nothing was taken from the mixture: its share is zero even
  // though its row is known, and both fractions pass through unchanged.
  const auto plain =
      parse_summary_row("EXH01,ok, 1.0000, 0.6600, 0.1950, 0.0000, 0.0150, 0.1300, 0.1500, 17, 13");
  ASSERT_TRUE(plain);
  split = split_classes(*plain, UnknownMixture{true, 0.85});
  EXPECT_EQ(split[kMixture], 0.0);
  EXPECT_NEAR(split[kUnassigned], 0.015, 1e-12);
  EXPECT_NEAR(split[kUnknown], 0.13, 1e-12);
}

// Runs the report program in-process through run_runreport, with its console output captured and
// its files read and written by relative name.
class ReportRun : public ScratchDirTest {
 protected:
  ReportRun() : ScratchDirTest("runreport_test_") {}
  // Binary mode keeps the \r\n of the literals as written; text mode on Windows would add a second
  // \r. An existing file is replaced, so a test can change one input between runs.
  static void write(const char* name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so its absence shows up as a failed
  // comparison and not as an error here.
  static std::string read(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // Puts the program name in front, as in argv, and returns the exit status: in these tests 0 for
  // a report, 1 for bad input and 2 for wrong arguments.
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "runreport");
    // Starting with an empty capture lets each check see the output of the latest run alone.
    console_ = {};
    return run_runreport(args, console_);
  }
  common::CaptureConsole console_;
};

TEST_F(ReportRun, PageShowsCountsFlagsAndEscapedNames) {
  write("run.CSV", std::string(kHeader) +
                       "P1,ok, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  2,  2\r\n"
                       "<b>&,No mass\r\n"
                       "P2,ok, 1.0000, 0.5000, 0.0000, 0.0000, 0.5000, 0.0000, 0.0000,  2,  2\r\n");
  // P2 lost a tenth of its mass: its fractions add up to 0.9.
  write("run.GSP",
        "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\nP1,TOG,ALK3,9.0703E-03,1.0,0.4000000\r\n"
        "P2,TOG,ETHE,1.4260E-02,1.0,0.4000000\r\nP2,TOG,NOASN,1.0000E-02,1.0,0.5000000\r\n");
  // ALK3 is left out on purpose: the page must say so in the weight column instead of failing the
  // run.
  write("MS.DAT", ".\r\nETHE                 28.05\r\n");
  ASSERT_EQ(run({"run.CSV", "run.GSP", "run.html", "MS.DAT"}), 0) << console_.stderr_text;
  EXPECT_EQ(console_.stdout_text + console_.stderr_text, "");
  const std::string page = read("run.html");
  for (const char* expected :
       {"id=\"count-profiles\">2<", "id=\"count-no-mass\">1<", "id=\"count-low\">1<",
        "id=\"count-gspro-lines\">4<", "GSPRO fractions that do not add up to 1: 1",
        "<td>&lt;b&gt;&amp;</td>", "[2,\"\\u003cb\\u003e\\u0026\",\"No mass\"",
        "<td>ALK3</td><td class=\"num\">not in the model species file</td>",
        "<td>ETHE</td><td class=\"num\">28.05</td>"})
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  // Nothing is fetched: no address of any kind.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find(" src="), std::string::npos);
}

TEST_F(ReportRun, BadInputNamesFileAndLine) {
  // The last column promises two GSPRO lines, which the text below supplies. Cases that shorten or
  // change those lines are measured against that promise.
  const std::string p1 =
      "P1,ok, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  2,  2\r\n";
  const std::string lines =
      "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\nP1,TOG,ALK3,9.0703E-03,1.0,0.4000000\r\n";
  struct Case {
    std::string csv;
    std::string gsp;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Profile,Msg\r\n", lines,
       "run.CSV:1: not a run summary: expected a line beginning \"Mech:,\""},
      {"Mech:,DEMO\r\nInput:,x\r\nOutput:,y\r\n", "",
       "run.CSV: not a run summary: it ends after 3 lines, within the five header lines"},
      {std::string(kHeader) + p1 + "P2 has no figures\r\n", lines,
       "run.CSV:7: neither a profile row, an error row nor a note"},
      {std::string(kHeader) + ",[c],Negative UNKfrc ...\r\n" + p1, lines,
       "run.CSV:7: a profile row after the notes"},
      {std::string(kHeader) + p1,
       "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\nP2,TOG,X,1E-01,1.0,0.4\r\n",
       "run.GSP:2: expected line 2 of 2 of profile P1 (run.CSV:6), found a line of "
       "another profile"},
      {std::string(kHeader) + p1, "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\n",
       "run.GSP: ends after 1 lines, before line 2 of 2 of profile P1 (run.CSV:6)"},
      {std::string(kHeader) + p1, "P1,TOG,ETHE,3.5651E-02,1.0,0.6O00000\r\n",
       "run.GSP:1: not a GSPRO line: the mass fraction is not a number"},
      {std::string(kHeader) + p1, lines + "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\n",
       "run.GSP:3: a line after those of the summary's last profile row"},
  };
  for (const Case& c : cases) {
    write("run.CSV", c.csv);
    write("run.GSP", c.gsp);
    EXPECT_EQ(run({"run.CSV", "run.GSP", "run.html"}), 1) << c.message;
    EXPECT_EQ(console_.stderr_text, std::string("runreport: ") + c.message + "\r\n");
    // No run in this loop succeeds, so a page found here could only have been left by a failed
    // one.
    EXPECT_FALSE(fs::exists("run.html")) << c.message;
  }

  // The loop ends with a GSPRO file that has a line too many, so a matching pair is put back
  // first; the missing file is then the one fault left.
  write("run.CSV", std::string(kHeader) + p1);
  write("run.GSP", lines);
  EXPECT_EQ(run({"run.CSV", "missing.GSP", "run.html"}), 1);
  EXPECT_EQ(console_.stderr_text, "runreport: missing.GSP: cannot be opened\r\n");
  EXPECT_EQ(run({"run.CSV", "run.GSP", "run.html", "NOMS.DAT"}), 1);
  EXPECT_EQ(console_.stderr_text,
            "runreport: NOMS.DAT: not a model species file: Model species file = NOMS.DAT does "
            "not exist.\r\n");
  // Too few file names is a usage error: the status is 2, not 1, and the usage text goes to
  // standard output. rfind with position 0 tests for a prefix.
  EXPECT_EQ(run({"run.CSV", "run.GSP"}), 2);
  EXPECT_EQ(
      console_.stdout_text.rfind("Use: runreport [options] CSVfile GSPfile HTMLfile [MSfile]", 0),
      0u);
}

TEST_F(ReportRun, StandardSwitchesAndArgumentErrors) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(console_.stdout_text.rfind("Use: runreport [options]", 0), 0u);
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(console_.stdout_text.rfind("runreport ", 0), 0u);
  // The first line end is also the last two characters, so the version is exactly one line.
  EXPECT_EQ(console_.stdout_text.find("\r\n"), console_.stdout_text.size() - 2);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // No files named a, b or c are written, yet the complaint is about the options: arguments are
  // judged before any input is opened. A near miss such as --tables is not taken for --table.
  for (const Case& c :
       {Case{{"--tables", "a", "b", "c"}, "runreport: unknown option --tables\r\n"},
        Case{{"a", "b", "c", "--table"}, "runreport: option --table needs a value\r\n"},
        Case{{"--compounds", "in.txt", "a", "b", "c"},
             "runreport: --compounds needs --mechanism: the compound table classes the "
             "compounds\r\n"}}) {
    EXPECT_EQ(run(c.args), 2) << c.message;
    EXPECT_EQ(console_.stderr_text, c.message);
  }
}

TEST_F(ReportRun, ProfileNamesTidyTableAndProvenance) {
  // The second profile has a comma in its name and asterisks for AsnFrc, so both have to survive
  // from the summary to the tidy table. Its [c] is explained by the note on the last line.
  write("run.CSV", std::string(kHeader) +
                       "P1,ok, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  2,  2\r\n"
                       "P,2,[c], 1.0000,*******, 0.0000, 0.0000, 0.0000,-0.1000, 0.0000,  1,  1\r\n"
                       "P3,No mass\r\n"
                       ",[c],Negative UNKfrc indicates that model species were assigned to unknown "
                       "mass\r\n");
  write("run.GSP",
        "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\nP1,TOG,ALK3,9.0703E-03,1.0,0.4000000\r\n"
        "P,2,TOG,ETHE,1.4260E-02,1.0,1.0000000\r\n");
  // P1 is listed twice and the first name wins. Plain \n line ends and doubled quotes inside a
  // quoted field are accepted.
  write("profiles.csv",
        "\"PROFILE_CODE\",\"PROFILE_NAME\"\n\"P1\",\"Boiler, \"\"oil\"\"\"\n\"P1\",\"later\"\n");
  ASSERT_EQ(
      run({"--profiles", "profiles.csv", "--table", "tidy.csv", "run.CSV", "run.GSP", "run.html"}),
      0)
      << console_.stderr_text;
  // A figure that was asterisks becomes an empty field, as does a profile name the table lacks.
  // csv_line gives 6, 7 and 8, the rows' places in run.CSV, and fraction_sum for P1 is 0.6 + 0.4.
  // The note for [c] repeats the summary's own words, while the row without mass gets an
  // explanation the summary does not contain.
  EXPECT_EQ(read("tidy.csv"),
            "row,profile,profile_name,msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,"
            "Compounds,Asns,gspro_lines,fraction_sum,compounds_behind,csv_line,note\n"
            "1,P1,\"Boiler, \"\"oil\"\"\",ok,1.0000,1.0000,0.0000,0.0000,0.0000,0.0000,0.0000,2,2,"
            "2,1.0000000,,6,\n"
            "2,\"P,2\",,[c],1.0000,,0.0000,0.0000,0.0000,-0.1000,0.0000,1,1,1,1.0000000,,7,"
            "Negative UNKfrc "
            "indicates that model species were assigned to unknown mass\n"
            "3,P3,,No mass,,,,,,,,,,,,,8,the profile's masses add up to zero; nothing was written "
            "for it\n");
  const std::string page = read("run.html");
  const std::string csv_sum = digest_file("run.CSV").sha256;
  // Needed before the search below: an empty checksum would be found in any page, and the check
  // would pass without proving anything.
  ASSERT_EQ(csv_sum.size(), 64u);
  for (const std::string& expected :
       {std::string("\"Boiler, \\u0022oil\\u0022\""),
        std::string("<td>CSV summary</td><td>run.CSV</td>"), csv_sum, std::string("<th>Name</th>")})
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  // No time on the page unless asked for.
  EXPECT_EQ(page.find("written-at"), std::string::npos);
  ASSERT_EQ(run({"--timestamp", "run.CSV", "run.GSP", "run.html"}), 0);
  // The 20 is the start of the year, enough to show that a time was written without fixing which
  // one.
  EXPECT_NE(read("run.html").find("id=\"written-at\">20"), std::string::npos);

  // The columns are found by their exact names, so similar ones are refused. This is bad input,
  // not a usage error, hence status 1.
  write("profiles.csv", "CODE,NAME\n");
  EXPECT_EQ(run({"--profiles", "profiles.csv", "run.CSV", "run.GSP", "run.html"}), 1);
  EXPECT_EQ(console_.stderr_text,
            "runreport: profiles.csv:1: not a profiles table: the header names no PROFILE_CODE "
            "and PROFILE_NAME columns\r\n");
}

// The report of a run that ended at a data error: the summary's last row is
// the error row, which the page says and the tidy table explains.
TEST_F(ReportRun, RunThatEndedAtAnError) {
  struct Case {
    const char* row;
    const char* shown;
    const char* note;
  };
  for (const Case& c :
       {Case{"P2,Error", "Error",
             "a compound line of the profile has no readable mass; the run ended here"},
        Case{"P2,Not found: XYZ", "Not found: XYZ",
             "a compound of the profile is not in the compound table; the run ended here"}}) {
    SCOPED_TRACE(c.row);
    // The error row comes after a complete profile, and the GSPRO file holds that profile's two
    // lines and nothing for P2.
    write("run.CSV",
          std::string(kHeader) +
              "P1,ok, 1.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,  2,  2\r\n" + c.row +
              "\r\n");
    write("run.GSP",
          "P1,TOG,ETHE,3.5651E-02,1.0,0.6000000\r\nP1,TOG,ALK3,9.0703E-03,1.0,0.4000000\r\n");
    // Reporting on a run that failed is itself a success, so the status is 0.
    ASSERT_EQ(run({"--table", "tidy.csv", "run.CSV", "run.GSP", "run.html"}), 0)
        << console_.stderr_text;
    const std::string page = read("run.html");
    EXPECT_NE(page.find("id=\"ended-early\""), std::string::npos);
    EXPECT_NE(page.find(c.shown), std::string::npos);
    const std::string tidy = read("tidy.csv");
    // The comma before and the line end after pin the note down as the whole last field of its
    // row, unquoted.
    EXPECT_NE(tidy.find(std::string(",") + c.note + "\n"), std::string::npos) << tidy;
  }
}

TEST(ReportPieces, Sha256AndTidyFields) {
  const auto sha = [](std::string_view text) {
    Sha256 s;
    s.add(text);
    return s.hex();
  };
  EXPECT_EQ(sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A thousand bytes fill fifteen 64-byte blocks and leave 40 over, so this covers the carry from
  // block to block that the short texts do not reach.
  EXPECT_EQ(sha(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
  // A comma, a quote or a leading blank makes the field quoted, with inner quotes doubled. The
  // byte FF cannot occur in UTF-8 and is replaced by U+FFFD, which needs no quoting.
  for (const auto& [text, field] :
       std::vector<std::pair<std::string, std::string>>{{"EXH01", "EXH01"},
                                                        {"A,B", "\"A,B\""},
                                                        {"say \"x\"", "\"say \"\"x\"\"\""},
                                                        {" lead", "\" lead\""},
                                                        {"bad\xff", "bad\xEF\xBF\xBD"}})
    EXPECT_EQ(tidy_field(text), field) << text;
}

TEST(ReportPieces, ReadersTakeBytes) {
  MemoryLines summary("run.CSV", std::string(kHeader) + "P1,Error\r\n");
  MemoryLines gspro("run.GSP", "");
  RunReader reader(summary, gspro);
  RunDigest digest;
  const std::optional<SummaryRow> row = reader.next(digest);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->kind, RowKind::kError);
  EXPECT_EQ(reader.row_line(), 6);
  // The end of the summary is an empty result, not an error, even though its last row was one.
  EXPECT_FALSE(reader.next(digest));
}

}  // namespace
}  // namespace report
