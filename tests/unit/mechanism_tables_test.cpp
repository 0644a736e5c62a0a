// Loading the model species table, the compound table and the assignment
// list from small mechanism files written to a scratch directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assign/mechanism.h"
#include "assign/model_species.h"
#include "common/system/run_end.h"
#include "common/text/console.h"
#include "tests/capture_console.h"

namespace assign {
namespace {

using common::Name16;

std::string pad(const std::string& s, std::size_t n) {
  std::string r = s;
  r.resize(std::max(n, s.size()), ' ');
  return r;
}

std::string fixed(float v, int w, int d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, static_cast<double>(v));
  return buf;
}

// A model species line: name in columns 1-16, weight in columns 20-26.
std::string ms_line(const std::string& name, float mw) {
  return pad(name, 19) + fixed(mw, 7, 2);
}

std::string format1(const std::string& name, const std::string& voc, const std::string& species) {
  return pad(name, 16) + "  50.000" + "      " + voc + "  " + species;
}

struct Group {
  std::string species;
  float yield;
};
std::string format2(const std::string& name, const std::string& voc,
                    const std::vector<Group>& groups) {
  std::string line = pad(name, 16) + "  50.000" + "      " + voc + "  ";
  for (const Group& g : groups) line += pad(g.species, 16) + fixed(g.yield, 7, 3) + " ";
  return line;
}

std::string format3(const std::string& name, char letter, const std::vector<float>& yields) {
  std::string line = pad(name, 16) + "  50.000" + "     " + letter + "   1 ";
  for (float y : yields) line += fixed(y, 7, 2);
  return line;
}

std::string column_names(const std::vector<std::string>& names) {
  std::string line(36, ' ');
  for (const std::string& n : names) line += pad(n, 7);
  return line;
}

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

class MechanismFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mechanism_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::vector<std::string>& lines) {
    const std::string p = (dir_ / name).string();
    std::ofstream f(p, std::ios::binary);
    for (const std::string& l : lines) f << l << "\r\n";
    return p;
  }

  // Runs a loader, catching the end of the run it may cause.
  Outcome run(const std::function<void(common::Console&)>& load) {
    common::CaptureConsole console;
    Outcome o;
    try {
      load(console);
    } catch (const common::Failure& end) {
      o.status = static_cast<int>(end.status);
    }
    o.out = console.stdout_text;
    o.err = console.stderr_text;
    return o;
  }

  ModelSpeciesTable species(const std::vector<std::string>& lines) {
    common::CaptureConsole console;
    return load_model_species(write("MMS.DAT", lines), console);
  }

  // The twelve model species most tests use: eight listed, then the four
  // special ones appended (NVOL 8, NOASN 9, UNKN 10, NROG 11).
  ModelSpeciesTable twelve() {
    return species({".", ms_line("ALK1", 30.0f), ms_line("ALK2", 90.0f), ms_line("ETH", 28.05f),
                    ms_line("OLE1", 42.08f), ms_line("ARO1", 92.14f), ms_line("HCHO", 30.03f),
                    ms_line("CCHO", 44.05f), ms_line("MEOH", 32.04f)});
  }

  Outcome load(const ModelSpeciesTable& ms, const std::vector<std::string>& lines,
               MechanismTables* result = nullptr) {
    const std::string path = write("MASN.DAT", lines);
    return run([&](common::Console& c) {
      MechanismTables a = load_assignments(path, "M", ms, c);
      if (result != nullptr) *result = std::move(a);
    });
  }

  std::filesystem::path dir_;
};

// ---------------------------------------------------------------- model species

TEST_F(MechanismFiles, ModelSpeciesTableWithSpecialsDuplicatesAndComments) {
  const ModelSpeciesTable t = species({
      "free header text", ". not the end", " .", ".   ", ms_line("ALK1", 58.12f), "! a comment", "",
      " ALK2              90.00",
      "ALK2                 5812",  // no point: the last two digits are decimals
      "OLE1                 58.1 ", "nvol                 12.00",
      "NOASN                44.00",  // a special model species always weighs 1.0
      "ALK1                 99.00",  // a duplicate: lookups keep the first
      "NOASN                 2.00",  // ... but the special index moves on
  });
  const std::vector<std::string> names = {"ALK1", "ALK2",  "OLE1", "nvol", "NOASN",
                                          "ALK1", "NOASN", "NVOL", "UNKN", "NROG"};
  const std::vector<float> weights = {58.12f, 58.12f, 58.1f, 12.0f, 1.0f,
                                      99.0f,  1.0f,   1.0f,  1.0f,  1.0f};
  ASSERT_EQ(t.size(), 10);
  for (int i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].name.trimmed(), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(t[i].length, static_cast<int>(names[static_cast<std::size_t>(i)].size())) << i;
    EXPECT_EQ(t[i].mw, weights[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(t.special.nvol, 7);
  EXPECT_EQ(t.special.noasn, 6);
  EXPECT_EQ(t.special.unkn, 8);
  EXPECT_EQ(t.special.nrog, 9);
  EXPECT_EQ(t.find(Name16("ALK1")), 0);
  EXPECT_EQ(t.find(Name16("NOASN")), 4);
  EXPECT_EQ(t.find(Name16("nvol")), 3);
  EXPECT_EQ(t.find(Name16(" ALK2")), -1);
  EXPECT_EQ(t.find(Name16("OLE")), -1);
}

TEST_F(MechanismFiles, ModelSpeciesSpecialsAppendedInOrderUpToCapacity) {
  std::vector<std::string> lines = {"."};
  for (int i = 0; i < 1196; ++i)
    lines.push_back(ms_line(std::string(1, 'S').append(std::to_string(i)), 10.0f));
  lines.push_back(ms_line("UNKN", 10.0f));
  ModelSpeciesTable t = species(lines);  // 1197 listed + 3 appended fill the table
  EXPECT_EQ(t.size(), kMaxModelSpecies);
  EXPECT_EQ(t.special.unkn, 1196);
  EXPECT_EQ(t[1197].name.trimmed(), "NVOL");
  EXPECT_EQ(t[1198].name.trimmed(), "NOASN");
  EXPECT_EQ(t[1199].name.trimmed(), "NROG");

  lines.back() = ms_line("S1196", 10.0f);  // now the fourth special has no room
  const Outcome o =
      run([&](common::Console& c) { load_model_species(write("MMS.DAT", lines), c); });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, " Too many model species.  Increase MAXMS\r\n");
}

// A line past the 1200th is read before the capacity test and checked for
// its weight after it: an unreadable line is a read failure, an illegal
// weight still meets the capacity stop.
TEST_F(MechanismFiles, ModelSpeciesLinePastCapacity) {
  std::vector<std::string> lines = {"."};
  for (int i = 0; i < kMaxModelSpecies; ++i)
    lines.push_back(ms_line(std::string(1, 'S').append(std::to_string(i)), 10.0f));
  const std::string path = (dir_ / "MMS.DAT").string();
  const std::string too_many = " Too many model species.  Increase MAXMS\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {"EXTRA                10.00", too_many},
      {"EXTRA                 0.00", too_many},
      {"EXTRA                 x.yz", " Error reading data from model species file = " + path +
                                         "\r\n EXTRA                 x.yz\r\n"},
  };
  for (const auto& [extra, out] : cases) {
    std::vector<std::string> all = lines;
    all.push_back(extra);
    const Outcome o =
        run([&](common::Console& c) { load_model_species(write("MMS.DAT", all), c); });
    EXPECT_EQ(o.status, 1) << extra;
    EXPECT_EQ(o.out, out) << extra;
  }
}

// ---------------------------------------------------------------- header keywords

struct HeaderCase {
  std::vector<std::string> header;  // lines before the end-of-header line
  int status;
  std::string out;  // expected console text on a failure
  int columns;      // entries the nine-group test record gets on success
};

TEST_F(MechanismFiles, HeaderKeywords) {
  const std::string bad = " Mechanism assign file = " + (dir_ / "MASN.DAT").string() +
                          " has no assignments or bad header data.\r\n";
  const std::string inconsistent =
      " Model species listed in MASN.DAT and MMS.DAT not consistent\r\n";
  const HeaderCase cases[] = {
      {{"FORMAT=2"}, 0, "", 1},
      {{"FORMAT=2 3"}, 0, "", 3},
      {{"FORMAT=2 9"}, 0, "", 9},
      {{"FORMAT=2 0"}, 0, "", 1},
      {{"FORMAT=23"}, 0, "", 1},  // column 10 blank
      {{"FORMAT=2x "}, 0, "", 1},
      {{"FORMAT=2 x"}, 1, bad, 0},
      {{"FORMAT=2 -"}, 1, bad, 0},
      {{"FORMAT=2 3", "FORMAT=1"}, 0, "", 1},  // the later keyword wins
      {{"FORMAT=1", "FORMAT=2 4"}, 0, "", 4},
      {{"FORMAT=2 3 and a comment"}, 0, "", 3},
      {{"format=2 3"}, 1, " No FORMAT= input.\r\n" + bad, 0},
      {{" FORMAT=2 3"}, 1, " No FORMAT= input.\r\n" + bad, 0},
      {{}, 1, " No FORMAT= input.\r\n" + bad, 0},
      // NUMSPEC is checked when read, in any record format.
      {{"FORMAT=2 2", "NUMSPEC=5"}, 0, "", 2},
      {{"FORMAT=2 2", "NUMSPEC= 5"}, 0, "", 2},
      {{"FORMAT=2 2", "NUMSPEC=05   "}, 0, "", 2},
      {{"FORMAT=2 2", "NUMSPEC=12"}, 0, "", 2},
      {{"FORMAT=2 2", "NUMSPEC=13"}, 1, " NMSI,NMS=          13          12\r\n" + inconsistent, 0},
      {{"NUMSPEC=0", "FORMAT=2 2"}, 1, " NMSI,NMS=           0          12\r\n" + inconsistent, 0},
      {{"NUMSPEC=-0", "FORMAT=2 2"}, 1, " NMSI,NMS=           0          12\r\n" + inconsistent, 0},
      {{"NUMSPEC=-5", "FORMAT=2 2"}, 1, bad, 0},
      {{"NUMSPEC=31", "FORMAT=2 2"},
       1,
       " Too many Format=3 model species.  Increase MAXMSI\r\n" + bad,
       0},
      {{"NUMSPEC=5x", "FORMAT=2 2"}, 1, bad, 0},
      {{"NUMSPEC=+", "FORMAT=2 2"}, 1, bad, 0},
      {{"NUMSPEC=", "FORMAT=2 2"}, 1, bad, 0},
      {{"NUMSPEC=5 x", "FORMAT=2 2"}, 1, bad, 0},
      {{"FORMAT=3"}, 1, " NUMSPEC not given for FORMAT=3\r\n" + bad, 0},
  };
  const ModelSpeciesTable ms = twelve();
  std::vector<Group> nine(9, Group{"ALK1", 1.0f});
  for (const HeaderCase& c : cases) {
    std::vector<std::string> lines = c.header;
    lines.push_back(". end of header");
    lines.push_back(format2("C", "1", nine));
    MechanismTables a;
    const Outcome o = load(ms, lines, &a);
    const std::string where = ::testing::PrintToString(c.header);
    EXPECT_EQ(o.status, c.status) << where;
    EXPECT_EQ(o.out, c.out) << where;
    if (c.status == 0 && o.status == 0) {
      ASSERT_EQ(a.compounds.size(), 1) << where;
      EXPECT_EQ(a.assignments.slice(a.compounds[0]).size(), static_cast<std::size_t>(c.columns))
          << where;
    }
  }
}

TEST_F(MechanismFiles, HeaderNeverEndedAndEmptyDataSection) {
  const ModelSpeciesTable ms = twelve();
  EXPECT_EQ(load(ms, {"FORMAT=1", " . is not in column 1"}).status, 1);
  MechanismTables a;
  EXPECT_EQ(load(ms, {"FORMAT=1", "."}, &a).status, 0);
  EXPECT_EQ(a.compounds.size(), 0);
}

// ---------------------------------------------------------------- record formats 1 and 2

struct Expected {
  const char* name;
  CompoundClass klass;
  bool non_voc;
  std::vector<Assignment> slice;  // species, yield, mass weight
};

void expect_compounds(const MechanismTables& a, const std::vector<Expected>& want) {
  ASSERT_EQ(a.compounds.size(), static_cast<int>(want.size()));
  int next_entry = 0;
  for (int i = 0; i < a.compounds.size(); ++i) {
    const Compound& c = a.compounds[i];
    const Expected& w = want[static_cast<std::size_t>(i)];
    SCOPED_TRACE(::testing::Message() << "compound " << i << " " << w.name);
    EXPECT_EQ(c.name.trimmed(), w.name);
    EXPECT_EQ(c.klass, w.klass);
    EXPECT_EQ(c.non_voc, w.non_voc);
    if (w.name[0] != '\0') {
      EXPECT_EQ(c.mw, 50.0f);  // a blank record reads 0
    }
    if (c.klass != CompoundClass::kAssigned) {
      EXPECT_LT(c.last, c.first);
      continue;
    }
    // Slices follow each other in file order.
    EXPECT_EQ(c.first, next_entry);
    const auto slice = a.assignments.slice(c);
    next_entry = c.first + static_cast<int>(slice.size());
    ASSERT_EQ(slice.size(), w.slice.size());
    for (std::size_t j = 0; j < slice.size(); ++j) {
      EXPECT_EQ(slice[j].species, w.slice[j].species) << j;
      EXPECT_EQ(slice[j].yield, w.slice[j].yield) << j;
      EXPECT_EQ(slice[j].mass_weight, w.slice[j].mass_weight) << j;
    }
  }
  EXPECT_EQ(a.assignments.size(), next_entry);
}

TEST_F(MechanismFiles, Format1ClassesAndSlices) {
  const ModelSpeciesTable ms = twelve();
  MechanismTables a;
  const Outcome o = load(
      ms,
      {"FORMAT=1", ".", format1("ETHENE", "1", "ETH"),
       format1("NOASN", "1", "ETH"),  // names are tested first
       format1("UNKNOWN", "1", "NOSUCH"), format1("NONVOL", "0", "ETH"),
       format1("INERT", " ", "ETH"), format1("CARBON", "0", "NROG"), format1("SOOT", "0", "NVOL"),
       format1("ODD", "1", "NOASN"),  // a record naming NOASN: unassigned
       format1("MYSTERY", "1", "UNKN"), format1("BLANKMS", "1", ""),  // no field: an empty slice
       "",                              // a blank record is a compound too
       format1("ETHENE", "2", "OLE1"),  // a duplicate: lookups keep the first
       format1("NONVOLX", "1", "OLE1")},
      &a);
  ASSERT_EQ(o.status, 0) << o.out;
  using K = CompoundClass;
  const std::vector<Expected> want = {
      {"ETHENE", K::kAssigned, false, {{2, 1.0f, 1.0f}}},
      {"NOASN", K::kUnknown, false, {}},
      {"UNKNOWN", K::kUnknown, false, {}},
      {"NONVOL", K::kNonVolatile, true, {}},
      {"INERT", K::kInert, true, {}},
      {"CARBON", K::kInert, true, {}},
      {"SOOT", K::kNonVolatile, true, {}},
      {"ODD", K::kUnassigned, false, {}},
      {"MYSTERY", K::kUnknown, false, {}},
      {"BLANKMS", K::kAssigned, false, {}},
      {"", K::kAssigned, true, {}},
      {"ETHENE", K::kAssigned, false, {{3, 1.0f, 1.0f}}},
      {"NONVOLX", K::kAssigned, false, {{3, 1.0f, 1.0f}}},
  };
  expect_compounds(a, want);
  EXPECT_EQ(a.compounds.find(Name16("ETHENE")), 0);
  EXPECT_EQ(a.compounds.find(Name16("")), 10);
  EXPECT_EQ(a.compounds.find(Name16("ethene")), -1);
}

TEST_F(MechanismFiles, Format2MassWeights) {
  const ModelSpeciesTable ms = twelve();
  MechanismTables a;
  const Outcome o =
      load(ms,
           {"FORMAT=2 4", ".", format2("BUTANE", "1", {{"ALK1", 0.5f}, {"ALK2", 0.5f}}),
            format2("EMPTY", "1", {}), format2("ZERO", "1", {{"ALK1", 0.0f}, {"ALK2", 0.0f}}),
            format2("GAPS", "1", {{"", 0.0f}, {"HCHO", 0.333f}, {" OLE1", 9.0f}, {"MEOH", 1.25f}}),
            format2("CARBON", "1", {{"NROG", 1.0f}, {"NOSUCH", 1.0f}}),
            format2("SPECIAL", "1", {{"ALK1", 1.0f}, {"NVOL", 2.0f}}),
            format2("NEG", "1", {{"ALK1", 3.0f}, {"ALK2", -0.5f}})},
           &a);
  ASSERT_EQ(o.status, 0) << o.out;
  // Mass weights in single precision: products, their sum in slice order and
  // the quotients each rounded to float.
  const float hcho = 0.333f * 30.03f;
  const float meoh = 1.25f * 32.04f;
  const float gaps_sum = hcho + meoh;
  using K = CompoundClass;
  const std::vector<Expected> want = {
      {"BUTANE", K::kAssigned, false, {{0, 0.5f, 0.25f}, {1, 0.5f, 0.75f}}},
      {"EMPTY", K::kAssigned, false, {}},
      {"ZERO", K::kAssigned, false, {{0, 0.0f, 0.0f}, {1, 0.0f, 0.0f}}},
      {"GAPS", K::kAssigned, false, {{5, 0.333f, hcho / gaps_sum}, {7, 1.25f, meoh / gaps_sum}}},
      {"CARBON", K::kInert, false, {}},
      // A special model species further along is an ordinary entry.
      {"SPECIAL", K::kAssigned, false, {{0, 1.0f, 30.0f / 32.0f}, {8, 2.0f, 2.0f / 32.0f}}},
      {"NEG", K::kAssigned, false, {{0, 3.0f, 2.0f}, {1, -0.5f, -1.0f}}},
  };
  // " OLE1" has a leading blank: the field counts as blank and is skipped.
  expect_compounds(a, want);
}

TEST_F(MechanismFiles, Format2UnknownModelSpeciesAndBadRecord) {
  const ModelSpeciesTable ms = twelve();
  Outcome o =
      load(ms, {"FORMAT=2 2", ".", format2("BUTENE", "1", {{"OLE1", 0.5f}, {"ole1", 0.5f}})});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, " Unrecognized model species ole1            for species BUTENE          \r\n");
  // Only the groups within the column count are read.
  o = load(ms,
           {"FORMAT=2 1", ".", format2("BUTENE", "1", {{"OLE1", 0.5f}}) + "ole1             x.y"});
  EXPECT_EQ(o.status, 0) << o.out;
  o = load(ms,
           {"FORMAT=2 2", ".", format2("BUTENE", "1", {{"OLE1", 0.5f}}) + "ole1             x.y"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, " Error reading data in file = MASN.DAT\r\n " +
                       format2("BUTENE", "1", {{"OLE1", 0.5f}}) + "ole1             x.y\r\n");
}

// ---------------------------------------------------------------- record format 3

TEST_F(MechanismFiles, Format3ClassesAndSlices) {
  const ModelSpeciesTable ms = twelve();
  const std::vector<std::string> all = {"ALK1", "ALK2", "ETH",  "OLE1",  "ARO1", "HCHO",
                                        "CCHO", "MEOH", "NVOL", "NOASN", "UNKN", "NROG"};
  auto yields = [](std::initializer_list<std::pair<int, float>> set) {
    std::vector<float> y(12, 0.0f);
    for (auto [i, v] : set) y[static_cast<std::size_t>(i)] = v;
    return y;
  };
  const float eth = 28.05f;
  const float negspec_sum = eth + -1.0f;
  MechanismTables a;
  const Outcome o = load(
      ms,
      {"FORMAT=3", "NUMSPEC=12", ".", column_names(all),
       format3("BUTANE", ' ', yields({{0, 0.5f}, {1, 0.5f}})), format3("NOTHING", ' ', yields({})),
       format3("TAR", 'N', yields({{0, 1.0f}})), format3("LEFT", 'U', yields({{0, 1.0f}})),
       format3("SOOT", ' ', yields({{0, 1.0f}, {8, 0.1f}})),
       format3("MYSTERY", ' ', yields({{10, 0.5f}, {11, 0.5f}})),
       format3("CARBON", ' ', yields({{11, 1.0f}})),
       format3("NEGSPEC", ' ', yields({{8, -1.0f}, {2, 1.0f}})),
       format3("NOASN", ' ', yields({{0, 1.0f}})), format3("INERT", 'U', yields({{0, 1.0f}})),
       format3("LOWER", 'n', yields({{9, 2.0f}})), ""},
      &a);
  ASSERT_EQ(o.status, 0) << o.out;
  using K = CompoundClass;
  const std::vector<Expected> want = {
      {"BUTANE", K::kAssigned, false, {{0, 0.5f, 0.25f}, {1, 0.5f, 0.75f}}},
      {"NOTHING", K::kUnassigned, false, {}},
      {"TAR", K::kNonVolatile, false, {}},
      {"LEFT", K::kUnassigned, false, {}},
      {"SOOT", K::kNonVolatile, false, {}},
      {"MYSTERY", K::kUnknown, false, {}},
      {"CARBON", K::kInert, false, {}},
      // A negative yield is an ordinary entry; so is a special model species
      // whose yield is not positive. Entries follow the column order.
      {"NEGSPEC",
       K::kAssigned,
       false,
       {{2, 1.0f, eth / negspec_sum}, {8, -1.0f, -1.0f / negspec_sum}}},
      {"NOASN", K::kUnknown, false, {}},
      {"INERT", K::kInert, false, {}},
      {"LOWER", K::kAssigned, false, {{9, 2.0f, 1.0f}}},
      {"", K::kUnassigned, true, {}},
  };
  expect_compounds(a, want);
}

TEST_F(MechanismFiles, Format3ColumnsBeyondNumspecAndZeroSum) {
  // Two model species of equal weight whose products cancel: the slice keeps
  // its products as they are, as in the other record formats.
  const ModelSpeciesTable ms =
      species({".", ms_line("A", 10.0f), ms_line("B", 10.0f), ms_line("C", 10.0f)});
  MechanismTables a;
  // NUMSPEC=2: the NVOL column (index 3) and anything after column 2 are not
  // read, so a bad field there is no error and gives no class.
  const Outcome o = load(
      ms,
      {"NUMSPEC=2", "FORMAT=3", ".", column_names({"A", "B", "junk"}),
       format3("CANCEL", ' ', {1.0f, -1.0f}), format3("FAR", ' ', {0.0f, 2.0f}) + "   x.y   1.00"},
      &a);
  ASSERT_EQ(o.status, 0) << o.out;
  using K = CompoundClass;
  expect_compounds(a, {{"CANCEL", K::kAssigned, false, {{0, 1.0f, 10.0f}, {1, -1.0f, -10.0f}}},
                       {"FAR", K::kAssigned, false, {{1, 2.0f, 1.0f}}}});
}

TEST_F(MechanismFiles, Format3ColumnNameMismatchAndMissingRecord) {
  const ModelSpeciesTable ms = twelve();
  // Column names are seven characters: a longer model species never matches.
  const ModelSpeciesTable longer =
      species({".", ms_line("ALK1", 30.0f), ms_line("LONGNAME", 9.0f)});
  Outcome o = load(longer, {"FORMAT=3", "NUMSPEC=2", ".", column_names({"ALK1", "LONGNAME"})});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out,
            " MS,Asn=LONGNAME        , LONGNAM         \r\n"
            " Model species listed in MASN.DAT and MMS.DAT not consistent\r\n");

  // The file ends before the column-name record.
  o = load(ms, {"FORMAT=3", "NUMSPEC=2", "."});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "Quorvel: cannot read " + (dir_ / "MASN.DAT").string() +
                       ": end of file before the column names\r\n");
}

// ---------------------------------------------------------------- capacities

// The 2001st data record is read before the capacity test: an unreadable one
// is reported as a bad record (status 1), a readable one as too many
// compounds (status 2).
TEST_F(MechanismFiles, CompoundTableHolds2000Compounds) {
  const ModelSpeciesTable ms = twelve();
  std::vector<std::string> lines = {"FORMAT=1", "."};
  for (int i = 0; i < kMaxCompounds; ++i)
    lines.push_back(format1(std::string(1, 'C').append(std::to_string(i)), "1", "ALK1"));
  MechanismTables a;
  ASSERT_EQ(load(ms, lines, &a).status, 0);
  EXPECT_EQ(a.compounds.size(), kMaxCompounds);

  const std::string unreadable = pad("EXTRA", 16) + "  5x.000";
  const struct {
    std::string extra;
    int status;
    std::string out;
  } cases[] = {
      {format1("EXTRA", "1", "NOSUCH"), 2, " Too many compounds.  Increase MAXSPC\r\n"},
      {unreadable, 1, " Error reading data in file = MASN.DAT\r\n " + unreadable + "\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> all = lines;
    all.push_back(c.extra);
    const Outcome o = load(ms, all);
    EXPECT_EQ(o.status, c.status) << c.extra;
    EXPECT_EQ(o.out, c.out) << c.extra;
  }
}

TEST_F(MechanismFiles, AssignmentListFullStopsTheRun) {
  const ModelSpeciesTable ms = twelve();
  // 1000 compounds of five entries fill the list exactly.
  std::vector<std::string> lines = {"FORMAT=2 5", "."};
  for (int i = 0; i < 1000; ++i)
    lines.push_back(format2("C", "1", std::vector<Group>(5, Group{"ALK1", 1.0f})));
  MechanismTables a;
  Outcome o = load(ms, lines, &a);
  ASSERT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(a.assignments.size(), kMaxAssignments);
  EXPECT_EQ(a.compounds.find(Name16("C")), 0);

  // An append past the last entry, as the unassigned-moles mixture may make.
  common::CaptureConsole console;
  try {
    a.assignments.append_or_stop({0, 1.0f, 1.0f}, console);
    ADD_FAILURE() << "no stop";
  } catch (const common::Failure& end) {
    EXPECT_EQ(end.status, common::ExitStatus::kFailure);
  }
  EXPECT_EQ(console.stderr_text, "STOP INCREASE MAXASN\r\n");
  EXPECT_EQ(console.stdout_text, "");

  // One more entry in the file.
  lines.push_back(format2("D", "1", {{"ALK1", 1.0f}}));
  o = load(ms, lines);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "STOP INCREASE MAXASN\r\n");
  EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace assign
