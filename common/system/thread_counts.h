// Every thread count of a run, derived in one place from one figure: the
// threads the run may use. That is the number of cores the process may run
// on, unless the environment variable QUORVEL_THREADS holds a whole number
// from 1 up, which stands in for it; 1 keeps the whole run on one thread
// (no pool, no read-ahead beside it). Both programs read the same setting.
#pragma once

#include <optional>
#include <string>

namespace common {

inline constexpr const char* kThreadsVariable = "QUORVEL_THREADS";

struct ThreadCounts {
  // The threads the run may use (at least 1).
  int threads = 1;
  // Worker threads of a pool (OrderedPool): none on one thread, else one per
  // thread, at least two (the main and delivering threads are often idle)
  // and at most eight (past which the delivering thread's writing is the
  // limit).
  int pool_workers = 0;
  // Workers of Quorvel's read-ahead of InFile on a thread of its own beside
  // the pool: only where at least two threads are left beyond the pool's
  // workers and the main and delivering threads, at most half the pool's
  // workers; else none (the read-ahead runs first).
  int read_ahead_workers = 0;
};

// The counts for `cores` cores and the setting's text, if any (a text that
// is not a whole number from 1 up is ignored).
ThreadCounts thread_counts(int cores, const std::optional<std::string>& setting);

// This process's counts: its cores and its environment, taken once.
const ThreadCounts& run_thread_counts();

inline int pool_workers() {
  return run_thread_counts().pool_workers;
}

}  // namespace common
