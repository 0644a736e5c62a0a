// One line of progress on standard error while a long input is read: the
// profiles done, the share of the input file read and the rate, refreshed a
// few times a second. It is shown only when the console has a terminal for
// it (standard error is a terminal); the console clears it before anything
// else is written, so messages, files and standard output are the same as
// without it. Elsewhere each step costs one test of a flag.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/console.h"
#include "common/text/line_reader.h"

namespace common {

class Progress {
 public:
  Progress(Console& console, std::string_view program);

  // One more profile done.
  void profile_done() { ++profiles_; }
  std::int64_t profiles() const { return profiles_; }
  // One more line read from `input`. The clock is read only every
  // kLinesPerCheck lines.
  void step(const LineReader& input) {
    if (shown_ && ++lines_since_check_ >= kLinesPerCheck) check(input);
  }
  // A piece of lines read from `input` at once (to be split on other
  // threads), with `profiles` done in all so far. The clock is read once per
  // piece.
  void piece_read(const LineReader& input, std::int64_t profiles) {
    if (!shown_) return;
    profiles_ = profiles;
    check(input);
  }

  static constexpr int kLinesPerCheck = 1024;

 private:
  void check(const LineReader& input);

  Console& console_;
  std::string program_;
  bool shown_;
  int lines_since_check_ = 0;
  std::int64_t profiles_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  bool drawn_ = false;
};

// The progress line: "<program>: <n> profiles, <p>% read, <r> profiles/s";
// the share is left out when the input's size is not known.
std::string progress_text(std::string_view program, std::int64_t profiles, std::uint64_t read,
                          std::uint64_t size, double seconds);

}  // namespace common
