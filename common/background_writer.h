// Writing a file's blocks on a thread of its own, so that the write system
// calls of a large output overlap the work that produces the next block.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "common/output_block.h"

namespace common {

// Writes the blocks handed to it to `file`, in order, one at a time, on a
// thread that takes none of the process's signals. At most one block is
// held besides the caller's: memory does not grow with the output.
//
// A write that fails is remembered and nothing more is written to the file;
// the caller learns of it at its next hand_over or at finish.
class BackgroundWriter {
 public:
  // Starts the thread; std::system_error when it cannot be started.
  explicit BackgroundWriter(std::FILE* file);
  // Waits for the block being written, then ends the thread. The file stays
  // open.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Waits until the block before has been written, then takes `block` and
  // leaves an empty block in its place (the last block written, with its
  // room; a block without room the first time). Returns 0, or the errno
  // value of a write that failed, in which case `block` is left as it is.
  int hand_over(OutputBlock& block);
  // Waits until every block handed over has been written: 0, or the errno
  // value of the write that failed.
  int finish();

 private:
  void write_blocks();
  std::FILE* file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  OutputBlock block_;  // the block handed over; the thread's while `full_`
  bool full_ = false;
  bool stop_ = false;
  int error_ = 0;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace common
