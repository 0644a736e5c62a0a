/*
 * Turns the core count, or a valid setting in its place, into the split of threads between pool
 * and read-ahead.
 */
#include "common/system/thread_counts.h"

#include <algorithm>
#include <charconv>

#include "common/system/platform.h"

namespace common {

ThreadCounts thread_counts(int cores, const std::optional<std::string>& setting) {
  ThreadCounts counts;
  counts.threads = std::max(cores, 1);
  if (setting) {
    int value = 0;
    const char* const end = setting->data() + setting->size();
    const auto [ptr, ec] = std::from_chars(setting->data(), end, value);
    // A text such as "8x" stops short of end and an overflow sets ec, so both leave the core
    // count.
    if (ec == std::errc() && ptr == end && value >= 1) counts.threads = value;
  }
  if (counts.threads == 1) return counts;
  counts.pool_workers = std::clamp(counts.threads, 2, 8);
  // Twelve threads give 8, spare 2 and 2 read-ahead workers; eleven leave spare 1, so none.
  const int spare = counts.threads - counts.pool_workers - 2;
  counts.read_ahead_workers = spare >= 2 ? std::min(counts.pool_workers / 2, spare) : 0;
  return counts;
}

const ThreadCounts& run_thread_counts() {
  static const ThreadCounts counts =
      thread_counts(available_cores(), environment_variable(kThreadsVariable));
  return counts;
}

}  // namespace common
