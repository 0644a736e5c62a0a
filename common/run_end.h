// How a run ends early. A unit that ends the run writes its own messages first
// and then throws RunEnd with the exit status; the program's run function
// catches it, closes what is open (keeping what was written) and returns the
// status. Input/output failures that have no message of their own throw
// IoFailure, which the run function reports on standard error with status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/line_io.h"

namespace common {

struct RunEnd {
  int status;
};

class IoFailure : public std::runtime_error {
 public:
  IoFailure(std::string operation, std::string file, std::string reason)
      : std::runtime_error(operation + " " + file + ": " + reason),
        operation_(std::move(operation)),
        file_(std::move(file)),
        reason_(std::move(reason)) {}
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string operation_;
  std::string file_;
  std::string reason_;
};

// Runs a program's body and turns the way it ended into its exit status:
// RunEnd gives its status; IoFailure is reported on standard error as
// "<program>: <operation> <file>: <reason>", status 2.
template <typename Body>
int run_to_exit_status(std::string_view program, Console& console, Body&& body) {
  try {
    return body();
  } catch (const RunEnd& end) {
    console.flush();
    return end.status;
  } catch (const IoFailure& failure) {
    console.err(std::string(program) + ": " + failure.what());
    return 2;
  }
}

}  // namespace common
