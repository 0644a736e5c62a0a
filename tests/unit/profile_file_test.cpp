#include "common/formats/profile_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "tests/compound_lines.h"
#include "tests/field_scanner.h"

namespace common {
namespace {

TEST(CompoundLineWriter, PlainLinesKeepTheFixedColumns) {
  EXPECT_EQ(compound_line(Name16("ETHANE"), 0.1234f), "ETHANE          1.2340E-01");
  EXPECT_EQ(compound_line(Name16("X"), 0.0f), "X               0.0000E+00");
  // A 16-character name gets one blank before the mass.
  EXPECT_EQ(compound_line(Name16("ABCDEFGHIJKLMNOP"), 1.0f), "ABCDEFGHIJKLMNOP 1.0000E+00");
  // A negative mass is written in full.
  EXPECT_EQ(compound_line(Name16("ETHANE"), -0.012345f), "ETHANE          -1.2345E-02");
}

TEST(CompoundLineWriter, AwkwardNamesAreQuoted) {
  EXPECT_EQ(compound_line(Name16("1,3-BUTADIENE"), 0.5f), "\"1,3-BUTADIENE\" 5.0000E-01");
  EXPECT_EQ(compound_line(Name16("N \"X\""), 0.5f), "'N \"X\"'         5.0000E-01");
  EXPECT_EQ(compound_line(Name16("A B C D E F G H "), 0.5f), "\"A B C D E F G H\" 5.0000E-01");
  EXPECT_EQ(compound_line(Name16(".DOT"), 0.5f), "\".DOT\"          5.0000E-01");
}

// Name fields of random names against the quoting rule: a name that begins
// with a point or holds a blank, tab, comma, quote or "!" is quoted (with
// apostrophes when it holds a double quote); the field is padded to 16
// columns, and one blank follows a longer one.
TEST(CompoundLineWriter, NameFieldsFollowTheQuotingRule) {
  std::mt19937 random(1219);
  const std::string_view chars = "AZ09-.#+_ \t,'\"!";
  for (int round = 0; round < 20000; ++round) {
    std::string text(1 + random() % 16, 'A');
    for (char& c : text)
      if (random() % 3 == 0) c = chars[random() % chars.size()];
    const Name16 name(text);
    const std::string trimmed(name.trimmed());
    const bool quoted = trimmed.find_first_of(" \t,'\"!") != std::string::npos ||
                        (!trimmed.empty() && trimmed[0] == '.');
    std::string expected = trimmed;
    if (quoted) {
      const char quote = trimmed.find('"') == std::string::npos ? '"' : '\'';
      expected = quote + trimmed + quote;
    }
    expected.resize(std::max<std::size_t>(16, expected.size() + 1), ' ');
    EXPECT_EQ(compound_name_field(name), expected) << "[" << text << "]";
  }
}

TEST(ProfileFileWriter, HeaderAndProfileLines) {
  EXPECT_EQ(header_line("prof.txt", "CA  "), "MULTI-PROF Input=prof.txt CA  ");
  EXPECT_EQ(profile_line("P0042   "), "P0042");
  EXPECT_EQ(separator_line(), "..");
}

TEST(ProfileNameReader, NameAndOptionalFile) {
  ProfileName p = read_profile_name("UNKN unk.dat", true);
  EXPECT_EQ(p.name, Name16("UNKN"));
  EXPECT_EQ(p.length, 4);
  EXPECT_EQ(p.file_name, "unk.dat");
  p = read_profile_name("'A VERY LONG PROFILE NAME'", true);
  EXPECT_EQ(p.name, Name16("A VERY LONG PROF"));
  EXPECT_EQ(p.length, 16);
  EXPECT_EQ(p.file_name, "");
  // A quoted name keeps its trailing blanks in its length.
  p = read_profile_name("'P1  ',x", false);
  EXPECT_EQ(p.length, 4);
  EXPECT_EQ(p.file_name, "");
}

TEST(CompoundLineReader, FieldsAndMassErrors) {
  const struct {
    const char* line;
    bool has_name;
    const char* name;
    bool mass_error;
    float mass;
  } cases[] = {
      {"ETHANE          1.2340E-01", true, "ETHANE", false, 0.1234f},
      {"ETHANE,0.5", true, "ETHANE", false, 0.5f},
      {"ETHANE 12", true, "ETHANE", false, 12.0f},  // no implied decimals
      {"ETHANE,", true, "ETHANE", false, 0.0f},     // the empty field is the blank last column
      {"ETHANE", true, "ETHANE", true, 0.0f},
      {"ABCDEFGHIJKLMNOP1.2340E-01", true, "ABCDEFGHIJKLMNOP", true, 0.0f},
      {"ETHANE          **********", true, "ETHANE", true, 0.0f},
      {"N,2 BUTANE 0.5", true, "N", false, 2.0f},  // an unquoted comma splits the name
      {",ETHANE 0.5", false, "", false, 0.0f},
      {"\tETHANE 0.5", true, "ETHANE", false, 0.5f},
  };
  for (const auto& c : cases) {
    const std::optional<CompoundLine> split = split_compound_line(c.line);
    EXPECT_EQ(split.has_value(), c.has_name) << c.line;
    if (!c.has_name || !split) continue;
    const CompoundLine& out = *split;
    EXPECT_EQ(out.name, Name16(c.name)) << c.line;
    EXPECT_EQ(out.mass_error, c.mass_error) << c.line;
    if (!c.mass_error) {
      EXPECT_EQ(out.mass, c.mass) << c.line;
    }
  }
  // A mass beyond column 80 is not seen.
  const std::optional<CompoundLine> far =
      split_compound_line("ETHANE" + std::string(80, ' ') + "0.5");
  ASSERT_TRUE(far.has_value());
  EXPECT_TRUE(far->mass_error);
}

// Compound lines split in one pass must give what the general scan gives: a
// delimiter set holding the comma twice scans like the comma alone but
// always takes the scanner's general road.
void expect_split_as_in_general(std::string_view line) {
  FieldScanner general;
  general.parse0(-1, ",,", 2);
  const Fields f = general.parse0(2, line, kFieldScanColumns);
  SCOPED_TRACE(testing::Message() << "[" << line << "]");
  const std::optional<CompoundLine> split = split_compound_line(line);
  const bool has_name = split.has_value();
  ASSERT_EQ(has_name, !f.name(1).blank());
  if (!has_name) return;
  const CompoundLine& out = *split;
  ASSERT_EQ(out.name.view(), f.name(1).view());
  const FieldNumber<float> mass = f.real(2);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(out.mass), std::bit_cast<std::uint32_t>(mass.value));
  ASSERT_EQ(out.mass_error, mass.error != 0);
}

TEST(CompoundLineReader, SplitsAsTheGeneralScanDoes) {
  // Quoted names and what may follow them, words cut at column 80 or at 16
  // columns, masses in the written form and out of it, characters that end
  // a word in the general scan.
  for (const std::string_view line : {
           "CMPD-0643       5.1332E+00",
           "\"CMPD 1607\"     4.7598E+00",
           "'N \"X\"'         -5.0000E-01",
           "\"A\"1.5",
           "\"A\",1.5",
           "\"\" 1.5",
           "\" A\" 1.5",
           "\"\t\" 1.5",
           "\"A 1.5",
           "LONGCOMPOUND0753X 3.9524E+01",
           "A +1.0000E+00",
           "A 1.0000E+11",
           "A 1.0000E-12",
           "A 1.0000e+01",
           "A 1.0000E+01!x",
           "A 1.0000E+011",
           "A 1.0000E+01,2",
           "A 1.0000E+01'x'",
           "A\t\t#2.5 more words",
           "A !1",
           "A ,1",
           "A 'B' 1",
           "A!B 1",
           "A. 1.",
           "A .",
           "A 1e39",
           "A -nan",
       })
    expect_split_as_in_general(line);
  std::string at_80(76, 'N');
  at_80 += " 1.2340E-01";  // the mass cut after column 80
  expect_split_as_in_general(at_80);
  std::string quote_past_80 = "'" + std::string(85, 'Q') + "' 1";
  expect_split_as_in_general(quote_past_80);
}

TEST(CompoundLineReader, RandomLinesSplitAsTheGeneralScanDoes) {
  std::mt19937 random(20261216);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::string_view word_chars = "AB9.#E-+5e0x7";
  const std::string_view unusual = "\t,'\"! ";
  int usual = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string line;
    if (pick(4) == 0) {
      // A quoted name, perhaps with blanks inside.
      const char quote = pick(2) == 0 ? '"' : '\'';
      line += quote;
      const std::size_t length = pick(round % 5 == 0 ? 22 : 9);
      for (std::size_t c = 0; c < length; ++c)
        line += pick(5) == 0 ? ' ' : word_chars[pick(word_chars.size())];
      line += quote;
    }
    const std::size_t words = pick(4);
    for (std::size_t w = 0; w < words; ++w) {
      if (!line.empty() || pick(8) == 0) line.append(pick(round % 7 == 0 ? 40 : 9), ' ');
      if (pick(3) == 0) {
        // A mass as the writer writes it, sometimes cut or changed.
        const double magnitude =
            static_cast<double>(random()) * std::pow(10.0, static_cast<double>(pick(30)) - 20.0);
        char written[32];
        std::snprintf(written, sizeof written, "%.4E", pick(2) == 0 ? -magnitude : magnitude);
        line += written;
      } else {
        const std::size_t length = pick(round % 5 == 0 ? 22 : 9);
        for (std::size_t c = 0; c < length; ++c) line += word_chars[pick(word_chars.size())];
      }
    }
    if (round % 3 == 0 && !line.empty() && pick(2) == 0)
      line[pick(line.size())] = unusual[pick(unusual.size())];
    if (!line.empty() && line[0] != ' ' && line.size() <= kFieldScanColumns &&
        line.find_first_of(",!\t") == std::string::npos)
      ++usual;
    expect_split_as_in_general(line);
  }
  EXPECT_GT(usual, 10000);
}

TEST(CompoundLineReader, WrittenLinesSplitAsTheGeneralScanDoes) {
  // Lines in the writer's columns (a name padded to 16 columns, the mass
  // after it), then the same with one column changed: a blank, tab, comma,
  // quote or "!" inside the name or where the mass begins, control and
  // 8-bit characters, a name that runs into the mass.
  std::mt19937 random(1612);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::string_view name_chars = "AZ09-.#+*()\x01\xE9_";
  const std::string_view changes = " \t,'\"!A5.-";
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const std::size_t length = 1 + pick(16);
    for (std::size_t c = 0; c < length; ++c) line += name_chars[pick(name_chars.size())];
    line.resize(16, ' ');
    if (length == 16) line += ' ';
    char mass[32];
    const double magnitude = static_cast<double>(random()) * std::pow(10.0, double(pick(24)) - 18);
    std::snprintf(mass, sizeof mass, "%.4E", pick(4) == 0 ? -magnitude : magnitude);
    line += mass;
    if (pick(4) == 0) line += pick(2) == 0 ? " 7" : "!";
    if (round % 2 == 1) line[pick(18)] = changes[pick(changes.size())];
    expect_split_as_in_general(line);
  }
}

TEST(CompoundLineReader, WalksAProfileOfAFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("profile_file_test_" + std::to_string(::getpid()) + ".obx");
  std::ofstream(path, std::ios::binary) << "header text\r\n.\r\n! comment\r\n ETHANE 1\r\nETHANE "
                                           "0.25\r\n,skip 1\r\nPROPANE 0.75\r\n..\r\nP2\r\n";
  auto file = LineReader::open(path.string());
  ASSERT_TRUE(file);
  ASSERT_TRUE(skip_header_section(*file, kAssignerLineWidth));
  CompoundLine c;
  ASSERT_EQ(next_compound_line(*file, c), NextLine::kCompound);
  EXPECT_EQ(c.name, Name16("ETHANE"));
  EXPECT_EQ(c.mass, 0.25f);
  ASSERT_EQ(next_compound_line(*file, c), NextLine::kCompound);
  EXPECT_EQ(c.name, Name16("PROPANE"));
  EXPECT_EQ(next_compound_line(*file, c), NextLine::kSeparator);
  ASSERT_EQ(next_compound_line(*file, c), NextLine::kCompound);
  EXPECT_TRUE(c.mass_error);  // P2 is read as a compound without mass
  EXPECT_EQ(next_compound_line(*file, c), NextLine::kEnd);
  file.reset();
  std::ofstream(path, std::ios::binary) << "no end of header\r\n";
  file = LineReader::open(path.string());
  EXPECT_FALSE(skip_header_section(*file, kAssignerLineWidth));
  file.reset();  // an open file cannot be removed on every system
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace common
