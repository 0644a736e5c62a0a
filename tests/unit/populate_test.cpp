#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/system/platform.h"

namespace {

using common::populated_stretch_end;

// Element by element, as a table fills: the stretches follow one another
// without a gap or an overlap, never pass the capacity, begin at a page's
// worth and double up to sixteen times that.
TEST(PopulateTest, StretchesCoverTheRoomOnceAndNoFurther) {
  struct Case {
    std::size_t capacity;
    std::size_t first;
    std::vector<std::size_t> ends;  // the first stretches' ends
  };
  const Case cases[] = {
      {16000, 2048, {2048, 4096, 8192, 16000}},
      {100000, 4, {4, 8, 16, 32, 64, 128, 192, 256}},
      {5, 64, {5}},
      {1, 1, {1}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> ends;
    std::size_t covered = 0;
    for (std::size_t at = 0; at < c.capacity; ++at) {
      const std::size_t end = populated_stretch_end(at, c.capacity, c.first);
      if (end == at) continue;
      EXPECT_EQ(at, covered) << "capacity " << c.capacity;
      EXPECT_LE(end, c.capacity);
      covered = end;
      ends.push_back(end);
    }
    EXPECT_EQ(covered, c.capacity);
    ASSERT_GE(ends.size(), c.ends.size());
    EXPECT_EQ(std::vector<std::size_t>(ends.begin(), ends.begin() + c.ends.size()), c.ends)
        << "capacity " << c.capacity;
  }
  EXPECT_EQ(populated_stretch_end(7, 5, 1), 7u);  // past the room: nothing
}

// A vector filled through populate_before_adding holds what was added.
TEST(PopulateTest, FilledTableKeepsItsElements) {
  std::vector<int> v;
  v.reserve(50000);
  for (int i = 0; i < 50000; ++i) {
    common::populate_before_adding(v);
    v.push_back(i);
  }
  for (int i = 0; i < 50000; i += 977) EXPECT_EQ(v[static_cast<std::size_t>(i)], i);
}

}  // namespace
