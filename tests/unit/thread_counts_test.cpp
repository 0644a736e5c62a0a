#include "common/system/thread_counts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace common {
namespace {

TEST(ThreadCounts, FromTheCoresOrTheSetting) {
  const struct {
    int cores;
    std::optional<std::string> setting;
    int threads;
    int pool_workers;
    int read_ahead_workers;
  } cases[] = {
      // From the cores: a pool of two to eight, a read-ahead beside it only
      // where two threads are left beyond the pool and the main and
      // delivering threads.
      {1, std::nullopt, 1, 0, 0},
      {2, std::nullopt, 2, 2, 0},
      {4, std::nullopt, 4, 4, 0},
      {11, std::nullopt, 11, 8, 0},
      {12, std::nullopt, 12, 8, 2},
      {15, std::nullopt, 15, 8, 4},
      {64, std::nullopt, 64, 8, 4},
      // The setting stands in for the cores; 1 is the one-thread road.
      {15, "1", 1, 0, 0},
      {15, "2", 2, 2, 0},
      {2, "15", 15, 8, 4},
      // A text that is not a whole number from 1 up is ignored.
      {4, "", 4, 4, 0},
      {4, "0", 4, 4, 0},
      {4, "-2", 4, 4, 0},
      {4, "2x", 4, 4, 0},
      {4, " 2", 4, 4, 0},
      {4, "99999999999999999999", 4, 4, 0},
  };
  for (const auto& c : cases) {
    const ThreadCounts counts = thread_counts(c.cores, c.setting);
    const std::string what =
        std::to_string(c.cores) + " cores, setting " + c.setting.value_or("(none)");
    EXPECT_EQ(counts.threads, c.threads) << what;
    EXPECT_EQ(counts.pool_workers, c.pool_workers) << what;
    EXPECT_EQ(counts.read_ahead_workers, c.read_ahead_workers) << what;
  }
}

}  // namespace
}  // namespace common
