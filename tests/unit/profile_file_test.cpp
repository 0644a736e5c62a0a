#include "common/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    CompoundLine out;
    EXPECT_EQ(split_compound_line(c.line, out), c.has_name) << c.line;
    if (!c.has_name) continue;
    EXPECT_EQ(out.name, Name16(c.name)) << c.line;
    EXPECT_EQ(out.mass_error, c.mass_error) << c.line;
    if (!c.mass_error) {
      EXPECT_EQ(out.mass, c.mass) << c.line;
    }
  }
  // A mass beyond column 80 is not seen.
  CompoundLine out;
  ASSERT_TRUE(split_compound_line("ETHANE" + std::string(80, ' ') + "0.5", out));
  EXPECT_TRUE(out.mass_error);
}

TEST(CompoundLineReader, WalksAProfileOfAFile) {
  const auto path = std::filesystem::temp_directory_path() / "profile_file_test.obx";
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
