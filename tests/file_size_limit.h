// A file-size limit for the length of one test (POSIX), so that a write
// fails part-way through a large output. SIGXFSZ is ignored meanwhile: the
// write then fails with "File too large" instead of ending the test program.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "common/system/platform.h"
#include "tests/capture_console.h"

namespace common {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

  // Restores the limit and the signal's handler (once).
  void lift() {
    if (active_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    active_ = false;
    if (!lifted_) std::signal(SIGXFSZ, previous_handler_);
    lifted_ = true;
  }

 private:
  void (*previous_handler_)(int);
  rlimit saved_{};
  bool active_ = false;
  bool lifted_ = false;
};

// What a run cut short by a failed write must show: status 2, the
// `failure` line on standard error when the write fails and again when the
// file is closed, and nothing on standard output.
inline void expect_failed_write(int status, const CaptureConsole& console,
                                const std::string& failure) {
  EXPECT_EQ(status, 2);
  EXPECT_EQ(console.stderr_text, failure + failure);
  EXPECT_EQ(console.stdout_text, "");
}

// Where this process leaves an output `path` of a run that ended by an input
// or output failure: under its temporary name.
inline std::string left_unnamed(const std::string& path) {
  return path + "." + std::to_string(process_number()) + ".part";
}

}  // namespace common
