#include "common/text/first_match_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::FirstMatchIndex;
using common::FixedText;

// Names that share most of their characters and differ in the first, middle or
// last column, so that probes run into each other.
std::string name_of(int i) {
  std::string s = "ALKANE" + std::to_string(i);
  if (i % 3 == 1) s = std::to_string(i) + "X";
  if (i % 3 == 2) s = std::string(15 - std::to_string(i).size(), 'A') + std::to_string(i);
  return s;
}

// No reservation: the index grows several times while names come in, and
// every name is recorded twice, the second time with a later position. The
// table holds every entry, duplicates included, as the tables do.
template <typename Index>
void first_entry_wins_across_growth() {
  constexpr int kNames = 5000;
  std::vector<FixedText<16>> table;
  const auto name_at = [&](int p) -> const FixedText<16>& {
    return table[static_cast<std::size_t>(p)];
  };
  Index index;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kNames; ++i) {
      const FixedText<16> name(name_of(i));
      const int position = static_cast<int>(table.size());
      EXPECT_EQ(index.insert(name, position, name_at), i) << name_of(i);
      table.push_back(name);
    }
  }
  for (int i = 0; i < kNames; ++i) EXPECT_EQ(index.find(FixedText<16>(name_of(i)), name_at), i);

  for (const char* absent : {"", "ALKANE", "ALKANE5000", "alkane1", " ALKANE1"})
    EXPECT_EQ(index.find(FixedText<16>(absent), name_at), -1) << absent;
}

TEST(FirstMatchIndex, FirstEntryWinsAcrossGrowth) {
  first_entry_wins_across_growth<FirstMatchIndex<16>>();
  // A table of at most 10,000 entries: slots of two bytes.
  first_entry_wins_across_growth<FirstMatchIndex<16, 10000>>();
}

TEST(FirstMatchIndex, EmptyAndReservedIndexesFindNothing) {
  const auto no_table = [](int) -> const FixedText<12>& {
    ADD_FAILURE() << "an empty index read a name";
    static const FixedText<12> none;
    return none;
  };
  FirstMatchIndex<12> index;
  EXPECT_EQ(index.find(FixedText<12>("43202"), no_table), -1);
  index.reserve(3);
  EXPECT_EQ(index.find(FixedText<12>("43202"), no_table), -1);
}

}  // namespace
