#include "prep/database_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "common/formats/data_file.h"
#include "tests/field_scanner.h"

namespace prep {
namespace {

// Records read in one pass must be the records the general scan gives: a
// delimiter set holding the comma twice scans like the comma alone but
// always takes the scanner's general road.
DatabaseRecord scanned_in_general(std::string_view line) {
  common::FieldScanner general;
  general.parse0(-1, ",,", 2);
  const common::Fields f = general.parse0(3, line, common::kFieldScanColumns);
  return {f.name(1), f.name(2), f.real(3)};
}

void expect_same_record(std::string_view line) {
  const DatabaseRecord fast = read_database_record(line);
  const DatabaseRecord slow = scanned_in_general(line);
  SCOPED_TRACE(testing::Message() << "[" << line << "]");
  ASSERT_EQ(fast.code.view(), slow.code.view());
  ASSERT_EQ(fast.species_id.view(), slow.species_id.view());
  ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.mass.value),
            std::bit_cast<std::uint32_t>(slow.mass.value));
  ASSERT_EQ(fast.mass.error, slow.mass.error);
}

TEST(DatabaseRecord, ReadsAsTheGeneralScanDoes) {
  // Words cut at column 80 or at 16 columns, a mass that is not a number,
  // characters that end a word in the general scan, fewer than three words.
  for (const std::string_view line : {
           "PRF00001  43800  4.0581",
           "  PRF00001 43800 4.0581   extra 'quoted' , ! comment",
           "ABCDEFGHIJKLMNOPQRS 1234567890123456789 1.5e3",
           "P S 1.5'x'",
           "P S 1.5!note",
           "P S 1.5,2",
           "P'Q' S 1.5",
           "P\tS\t1.5",
           "P S",
           "",
           "P S #12",
           "P S 1e39",
       })
    expect_same_record(line);
  std::string at_80(77, ' ');
  at_80 += "P S 12.5";  // "P" in column 78, the mass cut after column 80
  expect_same_record(at_80);
}

TEST(DatabaseRecord, RandomLinesReadAsTheGeneralScanDoes) {
  std::mt19937 random(20261216);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::string_view word_chars = "AB9.#E-+5e0xD7";
  const std::string_view unusual = "\t,'\"!";
  int plain = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string line;
    const std::size_t words = pick(6);
    for (std::size_t w = 0; w < words; ++w) {
      line.append(pick(round % 7 == 0 ? 30 : 4), ' ');
      const std::size_t length = pick(round % 5 == 0 ? 22 : 9);
      for (std::size_t c = 0; c < length; ++c) line += word_chars[pick(word_chars.size())];
      line += ' ';
      if (round % 4 == 0 && pick(3) == 0) line[pick(line.size())] = unusual[pick(unusual.size())];
    }
    if (line.size() <= common::kFieldScanColumns &&
        line.find_first_of(unusual) == std::string::npos)
      ++plain;
    expect_same_record(line);
  }
  EXPECT_GT(plain, 10000);
}

}  // namespace
}  // namespace prep
