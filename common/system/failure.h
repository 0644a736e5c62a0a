// The one way a failure travels: a Failure, thrown where it is found (on any
// thread; a pool throws a worker's in its place in the order) and caught
// once, by run_to_exit_status (run_end.h), which writes what it carries and
// turns it into the exit status.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

enum class ExitStatus : int {
  kSuccess = 0,
  // An input could not be used: the assigner's mechanism files or its
  // primary input, the mechanism generator's tables.
  kInputFailure = 1,
  // Every other failure.
  kFailure = 2,
};

// Where a run ended in a data file: the file as the user named it and either
// a line (its number from 1 and its text as read, terminator removed) or the
// file's end, after its last line.
struct LineLocation {
  std::string file;
  std::size_t line = 0;  // the line, or at the end the number of lines read
  std::string text;
  bool end_of_file = false;
};

// "<file>:<line>: <text>", or "<file>: end of file after line <n>". Bytes
// that could upset a terminal (control characters, bytes that are not UTF-8
// text) are shown as \xHH and a tab as \t. A backslash stays as it is
// (Windows paths).
std::string describe(const LineLocation& where);
// Text as describe() shows a line: tabs and unsafe bytes escaped.
std::string shown_text(std::string_view text);

// What ends a run, and how the end shows:
// - a failure found in what the run reads or is asked (a data error, a
//   refused argument) writes its own messages where it is found and carries
//   only its exit class and, for a data file's content, the location, shown
//   after those messages as "<program>: " and describe(where);
// - a failure found on a thread that may not write to the console carries
//   its standard-output records too (`output`), written first;
// - a read, write, create or close that failed (Failure::io) carries its one
//   message, "<operation> <file>: <reason>", shown as "<program>: <message>"
//   with status kFailure, and never a location.
struct Failure : std::exception {
  explicit Failure(ExitStatus end_status, std::optional<LineLocation> at = std::nullopt)
      : status(end_status), where(std::move(at)) {}

  static Failure io(const std::string& operation, const std::string& file,
                    const std::string& reason) {
    Failure failure(ExitStatus::kFailure);
    failure.message = operation + " " + file + ": " + reason;
    return failure;
  }

  // A read, write, create or close that failed.
  bool is_io() const { return !message.empty(); }
  // Gives a failure of a data file's content the place `at()` names, unless
  // it has one.
  template <typename Where>
  void locate(Where&& at) {
    if (!where && !is_io()) where = at();
  }

  const char* what() const noexcept override { return is_io() ? message.c_str() : "the run ended"; }

  ExitStatus status;
  std::optional<LineLocation> where;
  std::string message;              // an I/O failure's
  std::vector<std::string> output;  // standard-output records, written first
};

}  // namespace common
