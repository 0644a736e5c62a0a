#include "common/first_match_index.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(FirstMatchIndex, FirstEntryWinsAcrossGrowth) {
  // No reservation: the index grows several times while names come in, and
  // every name is recorded twice, the second time with a later position.
  constexpr int kNames = 5000;
  FirstMatchIndex<16> index;
  for (int i = 0; i < kNames; ++i) EXPECT_EQ(index.insert(FixedText<16>(name_of(i)), i), i);
  for (int i = 0; i < kNames; ++i)
    EXPECT_EQ(index.insert(FixedText<16>(name_of(i)), kNames + i), i) << name_of(i);
  for (int i = 0; i < kNames; ++i) EXPECT_EQ(index.find(FixedText<16>(name_of(i))), i);

  for (const char* absent : {"", "ALKANE", "ALKANE5000", "alkane1", " ALKANE1"})
    EXPECT_FALSE(index.find(FixedText<16>(absent)).has_value()) << absent;
}

TEST(FirstMatchIndex, EmptyIndexFindsNothing) {
  const FirstMatchIndex<16> index;
  EXPECT_FALSE(index.find(FixedText<16>("ETHENE")).has_value());
}

TEST(FirstMatchIndex, ValuesOtherThanPositionsAndTheirUpdate) {
  // Twelve-column names with a value of their own, updated in place once all
  // names are in, as a table does when a second table links to it.
  struct Target {
    int entry = 0;
    int linked = -1;
  };
  FirstMatchIndex<12, Target> index;
  index.reserve(3);
  index.insert(FixedText<12>("43202"), {0});
  index.insert(FixedText<12>("43203"), {1});
  index.insert(FixedText<12>("43202"), {2});  // a later entry of a code
  int calls = 0;
  index.update_values([&](Target& t) {
    t.linked = 10 * t.entry;
    ++calls;
  });
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(index.find(FixedText<12>("43202")).has_value());
  EXPECT_EQ(index.find(FixedText<12>("43202"))->entry, 0);
  EXPECT_EQ(index.find(FixedText<12>("43203"))->linked, 10);
}

}  // namespace
