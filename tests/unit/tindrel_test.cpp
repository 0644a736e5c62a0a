// Whole runs of the pre-processor in a scratch directory: table capacities,
// the profile count line, and compound lines that read back unchanged.
#include "prep/tindrel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/formats/profile_file.h"
#include "common/formats/record_layout.h"
#include "common/numbers/number_format.h"
#include "common/numbers/number_read.h"
#include "common/text/stsubs.h"
#include "prep/tables.h"
#include "tests/capture_console.h"
#include "tests/compound_lines.h"
#include "tests/unit/scratch_dir_fixture.h"

namespace prep {
namespace {

namespace fs = std::filesystem;

// prefix followed by the decimal digits of n.
std::string numbered(const char* prefix, std::size_t n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

std::string padded(std::string line, std::size_t width) {
  line.resize(width, ' ');
  return line;
}

class TindrelRun : public ScratchDirTest {
 protected:
  TindrelRun() : ScratchDirTest("tindrel_test_") {}

  static void write(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream f(name, std::ios::binary);
    for (const std::string& l : lines) f << l << "\r\n";
  }
  // A SPECASN.DAT data line: UID, compound name, fraction in fixed columns.
  static std::string specasn(const std::string& uid, const std::string& name,
                             const std::string& fraction) {
    std::string l = uid;
    l.resize(16, ' ');
    l += name;
    l.resize(32, ' ');
    return l + fraction;
  }
  static std::vector<std::string> header() { return {"title", "."}; }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "Tindrel");
    console_ = common::CaptureConsole();
    return run_tindrel(args, console_);
  }
  const std::string& out() const { return console_.stdout_text; }

  common::CaptureConsole console_;
};

TEST_F(TindrelRun, CompoundTableHolds16000EntriesIn4000Uids) {
  struct Case {
    int entries;
    int per_uid;
    const char* first_lines;  // "" when the table loads
    bool last_unreadable = false;
  };
  const char* const too_many_entries =
      " TOO MANY UID-TO-COMPOUND ASSIGNMENTS\r\n INCREASE MAXSPC IN TINDREL\r\n";
  const Case cases[] = {
      {16000, 4, ""},
      {16001, 4, too_many_entries},
      // The capacity test comes before the line is read.
      {16001, 4, too_many_entries, true},
      {4000, 1, ""},
      {4001, 1, " TOO MANY UID'S.\r\n INCREASE MAXUID IN MARVOLIN\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = header();
    for (int i = 0; i < c.entries; ++i)
      lines.push_back(specasn(numbered("U", i / c.per_uid), numbered("C", i), "0.25"));
    if (c.last_unreadable) lines.back() = specasn("U9", "BAD", "x.y");
    write("SPECASN.DAT", lines);
    write("db.txt", {"P1 U0 2.0"});
    fs::remove("TMP.OBX");
    const int status = run({"db.txt", "NONE"});
    if (*c.first_lines == '\0') {
      EXPECT_EQ(status, 0) << c.entries;
      EXPECT_EQ(out(), " Tindrel processed     1 profiles from db.txt for NONE\r\n");
    } else {
      EXPECT_EQ(status, 2) << c.entries;
      // The report shows the line that did not fit.
      EXPECT_EQ(out(), std::string(c.first_lines) +
                           " Error processing data in compound assignment file.\r\n"
                           " Bad record is: " +
                           padded(lines.back(), 255) + "\r\n");
      EXPECT_FALSE(fs::exists("TMP.OBX"));
    }
  }
}

TEST_F(TindrelRun, SaroadTableHolds2000Entries) {
  write("SPECASN.DAT", {"title", ".", specasn("U1", "ETHANE", "1.0")});
  write("db.txt", {"P1 C0 2.0"});
  const std::string overflow =
      " TOO MANY SAROAD ASSIGNMENTS\r\n INCREASE MAXSAR IN TALLISOR\r\n"
      " No data or error in SAROAD assignment file = EPASARID.DAT\r\n";
  struct Case {
    int entries;
    bool code_only_line_at_end;  // a line that would be dropped
    bool loads;
  };
  const Case cases[] = {{2000, false, true}, {2001, false, false}, {2000, true, false}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"codes", "."};
    // Single-field lines along the way are dropped and do not count.
    lines.push_back("DROPPED");
    for (int i = 0; i < c.entries; ++i) lines.push_back(numbered("C", i) + " U1");
    // Comment lines are passed over before the capacity test, even after a
    // full table and even when they hold a code and a UID.
    lines.push_back(" INDENTED U1");
    lines.push_back("!BANG U1");
    if (c.code_only_line_at_end) lines.push_back("LONE");
    write("EPASARID.DAT", lines);
    const int status = run({"db.txt", "EPA"});
    EXPECT_EQ(status, c.loads ? 0 : 2) << c.entries;
    if (!c.loads) {
      EXPECT_EQ(out(), overflow);
    }
  }
}

// Every code finds its first entry's UID and that UID's first run, or no run
// for a UID without one, across a table longer than the blocks its runs are
// looked up in; later entries of a code are never found.
TEST_F(TindrelRun, SaroadCodesFindTheRunsOfTheirUids) {
  std::vector<std::string> assignments = header();
  for (int u = 0; u < 50; ++u) assignments.push_back(specasn(numbered("U", u), "C", "1.0"));
  write("SPECASN.DAT", assignments);
  std::vector<std::string> lines = {"codes", "."};
  const auto uid_of = [](int code) {
    return code % 7 == 3 ? numbered("NONE", code) : numbered("U", code % 50);
  };
  for (int c = 0; c < 300; ++c) {
    lines.push_back(numbered("C", c) + " " + uid_of(c));
    if (c % 11 == 0) lines.push_back(numbered("C", c) + " U49");  // never found
  }
  write("EPASARID.DAT", lines);
  common::CaptureConsole console;
  CompoundAssignmentTable compounds;
  compounds.load("SPECASN.DAT", console);
  SaroadTable saroad;
  saroad.load("EPA", compounds, console);
  for (int c = 0; c < 300; ++c) {
    const SaroadTable::Match match = saroad.find_run(Name16(numbered("C", c)));
    ASSERT_NE(match.uid, nullptr) << c;
    EXPECT_EQ(*match.uid, Name16(uid_of(c))) << c;
    EXPECT_EQ(match.run, compounds.find(Name16(uid_of(c)))) << c;
  }
  EXPECT_EQ(saroad.find_run(Name16("C300")).uid, nullptr);
}

TEST_F(TindrelRun, ProfileHoldsAtMost2000Compounds) {
  for (const int compounds : {2000, 2001}) {
    std::vector<std::string> lines = header();
    for (int i = 0; i < compounds; ++i)
      lines.push_back(specasn(numbered("U", i / 2), numbered("C", i), "1.0"));
    write("SPECASN.DAT", lines);
    std::vector<std::string> db = {"P0 U0 1.0"};
    // Compounds seen again within the profile take no new entry.
    for (int u = 0; u * 2 < compounds; ++u) {
      db.push_back(numbered("P1 U", u) + " 1.0");
      db.push_back("P1 U0 1.0");
    }
    write("db.txt", db);
    const int status = run({"db.txt", "NONE", "out"});
    std::ifstream f("out.OBX", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
    if (compounds == 2000) {
      EXPECT_EQ(status, 0);
      EXPECT_NE(written.find("C0              "), std::string::npos);
      EXPECT_NE(written.find("C1999           1.0000E+00\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(out(), " TOO MANY COMPOUNDS.\r\n INCREASE MAXCMP IN TALLISOR\r\n");
      // The profile completed before stays; the one in progress is lost.
      EXPECT_EQ(written,
                "MULTI-PROF Input=db.txt NONE\r\n..\r\nP0\r\nC0              1.0000E+00\r\n"
                "C1              1.0000E+00\r\n");
    }
  }
}

// The profile total and every compound's sum are rounded to single precision
// after each record: 1.0 added to 1.0E8 is lost. So P1's total comes back to
// exactly 0 and P1 is left out, and P2's thousands of 1.0 leave ETHANE at
// 1.0E8.
TEST_F(TindrelRun, SumsAreSinglePrecision) {
  write("SPECASN.DAT",
        {"title", ".", specasn("U1", "ETHANE", "1.0"), specasn("U2", "PROPANE", "1.0")});
  std::vector<std::string> db = {"P1 U1 1.0E8", "P1 U2 1.0", "P1 U1 -1.0E8", "P2 U1 1.0E8"};
  db.insert(db.end(), 6000, "P2 U1 1.0");
  write("db.txt", db);
  ASSERT_EQ(run({"db.txt", "NONE", "sp"}), 0) << out();
  std::ifstream f("sp.OBX", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "MULTI-PROF Input=db.txt NONE\r\n..\r\nP2\r\nETHANE          1.0000E+08\r\n");
}

TEST_F(TindrelRun, CountWiderThanFiveColumnsIsWrittenInFull) {
  write("SPECASN.DAT", {"title", ".", specasn("U1", "ETHANE", "1.0")});
  {
    std::ofstream db("db.txt", std::ios::binary);
    for (int i = 0; i < 100000; ++i) db << "P" << i << " U1 1.0\n";
  }
  EXPECT_EQ(run({"db.txt", "NONE", "x"}), 0);
  EXPECT_EQ(out(),
            " Tindrel processed 100000 profiles from db.txt for NONE\r\n File = x.OBX output.\r\n");
}

// Compound lines read back through the common compound line reader as the
// same name and the same mass, whatever the name holds: the lines the common
// writer makes, whatever the mass (zero and infinity included), and the lines
// the pre-processor writes, which are the common writer's lines byte for byte.
// (A name that begins with a blank is left out: the reader passes over every
// compound line whose name does.)
TEST_F(TindrelRun, CompoundLinesReadBackUnchanged) {
  const std::vector<std::string> names = {"ETHANE",
                                          "ABCDEFGHIJKLMNOP",
                                          "1,3-BUTADIENE",
                                          "A B",
                                          "TAB\tNAME",
                                          "BANG!",
                                          "IT'S",
                                          "SAY \"HI\"",
                                          ".DOT",
                                          "#HASH",
                                          "INPUT=X",
                                          "MULTI-PROF X",
                                          "X,Y,Z,W,V,U,T,S",
                                          "N-HEXANE,ISOMER"};

  const float written[] = {0.1234f,
                           -0.012345f,
                           123456.0f,
                           1.0e-30f,
                           -5.0e20f,
                           0.0f,
                           std::numeric_limits<float>::infinity()};
  for (const std::string& n : names) {
    for (float m : written) {
      const common::Name16 name(n);
      const std::string line = common::compound_line(name, m);
      const std::optional<common::CompoundLine> split = common::split_compound_line(line);
      ASSERT_TRUE(split.has_value()) << "[" << line << "]";
      const common::CompoundLine& back = *split;
      EXPECT_EQ(back.name, name) << line;
      EXPECT_FALSE(back.mass_error) << line;
      EXPECT_EQ(common::format_exponent(back.mass, 10, 4), common::format_exponent(m, 10, 4))
          << line;
      EXPECT_NE(line[0], ' ');
      EXPECT_NE(line[0], '!');
      EXPECT_NE(line[0], '.');
    }
  }

  // Masses of five significant digits, the precision of the mass field.
  const std::vector<std::string> masses = {"-1.2345E-02", "0.1234",   "-5.0E20",
                                           "12345",       "-1.0E-30", "7.5"};
  std::vector<std::string> table = header();
  for (std::size_t i = 0; i < names.size(); ++i)
    table.push_back(specasn(numbered("U", i), names[i], "1.0"));
  write("SPECASN.DAT", table);
  std::vector<std::string> db;
  for (std::size_t m = 0; m < masses.size(); ++m)
    for (std::size_t i = 0; i < names.size(); ++i)
      db.push_back(numbered("P", m) + numbered(" U", i) + " " + masses[m]);
  write("db.txt", db);
  ASSERT_EQ(run({"db.txt", "NONE", "rt"}), 0) << out();

  const auto file = common::LineReader::open("rt.OBX");
  ASSERT_TRUE(file);
  std::string line;
  ASSERT_TRUE(file->next(line, common::kAssignerLineWidth));  // header line
  for (std::size_t m = 0; m < masses.size(); ++m) {
    ASSERT_TRUE(file->next(line, common::kAssignerLineWidth));
    EXPECT_EQ(line, "..");
    ASSERT_TRUE(file->next(line, common::kAssignerLineWidth));
    EXPECT_EQ(line, numbered("P", m));
    const float mass = std::stof(masses[m]);
    for (const std::string& name : names) {
      common::CompoundLine c;
      ASSERT_EQ(common::next_compound_line(*file, c), common::NextLine::kCompound);
      EXPECT_EQ(c.line, common::compound_line(common::Name16(name), mass));
      EXPECT_EQ(c.name, common::Name16(name)) << c.line;
      EXPECT_FALSE(c.mass_error) << c.line;
      EXPECT_EQ(c.mass, mass) << c.line;
    }
  }
  common::CompoundLine c;
  EXPECT_EQ(common::next_compound_line(*file, c), common::NextLine::kEnd);
}

// Each entry's fraction is its field read as an F10.8 field, however the
// fields before it ran: repeated fields, and fields that differ from the one
// before in a blank, a column or a digit.
TEST_F(TindrelRun, CompoundTableFractionsReadAsTheirFields) {
  std::vector<std::string> fields = {
      "0.25", "0.25", "0.26", " 0.25", "0.25 ", "0.25", "1", "1", "1.", "  1.0", "  1.0", " 1.0",
      "1.0", "1.0 ", "", "", ".5", "0.5", "0.5", "1E-2", "1e-2", "-0.25", "0.25", "12345678",
      "1234567", "123", "12", "1", "0.0000001", "0.00000012", "       1.0", "      1.0 ",
      "1.00000001",
      // The same size and all but their last (or first) characters alike.
      "0.12345678", "0.12345679", "  0.123456", "  0.123457", "0.125", "0.126", "1.25", "2.25",
      "00.125", "10.125"};
  std::mt19937_64 rnd(1218);
  const std::string alphabet = "0123456789. ";
  while (fields.size() < 3000) {
    std::string field(rnd() % 11, ' ');
    for (char& c : field) c = alphabet[rnd() % alphabet.size()];
    for (std::size_t n = rnd() % 4 + 1; n > 0; --n) fields.push_back(field);
  }
  std::vector<std::string> table = header();
  std::vector<std::string> kept;  // the fields that read as numbers
  for (const std::string& f : fields) {
    if (!common::read_fixed(f, 8)) continue;
    kept.push_back(f);
    table.push_back(specasn(numbered("U", kept.size() / 4), "C", f));
  }
  write("SPECASN.DAT", table);
  common::CaptureConsole console;
  CompoundAssignmentTable compounds;
  compounds.load("SPECASN.DAT", console);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const float expected = common::read_fixed(kept[i], 8).value_or(0.0f);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(compounds.fraction(static_cast<int>(i))),
              std::bit_cast<std::uint32_t>(expected))
        << "'" << kept[i] << "'";
  }
}

// The compound assignment line reader against the record layout reader with
// the table's layout, on random lines of every length.
TEST(CompoundAssignmentLine, ReadsAsItsRecordLayout) {
  const common::Layout layout("(2A16,F10.8)");
  const std::string alphabet = "0123456789  +-.EeDx,'\"";
  std::mt19937_64 rnd(1216);
  for (int trial = 0; trial < 50000; ++trial) {
    std::string line(rnd() % 48, ' ');
    for (char& c : line) c = alphabet[rnd() % alphabet.size()];
    if (trial % 2 == 0 && line.size() > 32) {  // mostly a number in the fraction's columns
      const std::string number = std::to_string(static_cast<double>(rnd() % 100000) / 1e5);
      line.replace(32, std::min(number.size(), line.size() - 32), number);
    }
    Name16 uid_b, compound_b;
    float fraction_b = -1.0f;
    const AssignmentLine read = read_assignment_line(line);
    const bool ok = !read.fraction_error;
    const Name16& uid_a = read.uid;
    const Name16& compound_a = read.compound;
    const float fraction_a = read.fraction;
    const common::ReadOutcome outcome = layout.read_buffer(
        line, {common::InValue::text(uid_b.data(), 16),
               common::InValue::text(compound_b.data(), 16), common::InValue::real(fraction_b)});
    ASSERT_EQ(ok, outcome == common::ReadOutcome::kNormal) << "'" << line << "'";
    ASSERT_TRUE(uid_a == uid_b && compound_a == compound_b) << "'" << line << "'";
    if (ok) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(fraction_a), std::bit_cast<std::uint32_t>(fraction_b))
          << "'" << line << "'";
    }
  }
}

// The SAROAD line reader against the free-form field scanner, on random
// lines of words, separators and the characters that need the full scanner,
// with words longer than a code and fields beyond column 80.
TEST(SaroadLine, ReadsAsTheFieldScanner) {
  const std::string alphabet = "43ABu_-  \t,'\"!.";
  std::mt19937_64 rnd(1217);
  for (int trial = 0; trial < 50000; ++trial) {
    std::string line(rnd() % 100, ' ');
    for (char& c : line) c = alphabet[rnd() % alphabet.size()];
    if (trial % 2 == 0)  // mostly plain words
      for (char& c : line)
        if (c == ',' || c == '\'' || c == '"' || c == '!') c = 'X';
    SarCode code_a, code_b;
    Name16 uid_a, uid_b;
    read_saroad_line(line, code_a, uid_a);
    const common::Fields fields = common::scan_fields(line, 2, common::kFieldScanColumns);
    fields.text(1, code_b);
    fields.text(2, uid_b);
    ASSERT_TRUE(code_a == code_b && uid_a == uid_b) << "'" << line << "'";
  }
}

TEST(TindrelOutputName, ExtensionAppendedUnlessPresent) {
  const std::string long_name(70, 'o');
  const std::pair<std::string, std::string> cases[] = {
      {"", "TMP.OBX"},
      {" prof", "TMP.OBX"},
      {"TMP", "TMP.OBX"},
      {"prof", "prof.OBX"},
      {"prof.OBX", "prof.OBX"},
      {"prof.OBX  ", "prof.OBX"},
      {"prof.obx", "prof.obx.OBX"},
      {".OBX", ".OBX"},
      {"OBX", "OBX.OBX"},
      {"dir/prof", "dir/prof.OBX"},
      {long_name, long_name + ".OBX"},
  };
  for (const auto& [arg, name] : cases)
    EXPECT_EQ(common::compound_profile_file_name(arg), name) << arg;
}

}  // namespace
}  // namespace prep
