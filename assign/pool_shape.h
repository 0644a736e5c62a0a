// How a run shares its profiles out to threads (ProfilePool). A run takes the
// defaults; tests start the pool at once with tiny jobs, or never, to compare
// the two ways of writing a run's profiles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assign {

struct PoolShape {
  // Profiles assigned on the main thread before the pool starts (a short run
  // stays on one thread); negative: the pool never starts. It starts at the
  // first profile of a file of at least start_at_bytes: a long run for sure.
  int profiles_before = 64;
  // Worker threads; 0: common::pool_workers().
  int workers = 0;
  // A job is handed to a worker once its lines pass job_bytes or it holds
  // job_profiles profiles: few hand-overs, a few jobs' worth of memory.
  std::size_t job_bytes = 128 * 1024;
  std::size_t job_profiles = 512;
  // The most bytes of lines a profile is copied with: a longer one is read
  // as it comes, on the main thread, with memory that does not grow with it.
  std::size_t lines_limit = 256 * 1024;
  std::uint64_t start_at_bytes = 1024 * 1024;
  // A primary input of at least this many bytes is read ahead for the files
  // it names on a thread of its own, with read_ahead_workers workers (-1:
  // common::ThreadCounts::read_ahead_workers; 0: never), while the tables load and the
  // first profiles are assigned (NamedFilesCheck).
  std::uint64_t read_ahead_apart_from = 1024 * 1024;
  int read_ahead_workers = -1;
};

}  // namespace assign
