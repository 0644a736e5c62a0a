// How a run ends. Every way out of a program's run goes through
// run_to_exit_status:
// - the run body returns its status;
// - a unit that ends the run early writes its own messages first and then
//   throws RunEnd with the status;
// - an input/output failure without a message of its own throws IoFailure
//   (line_io.h), reported here on standard error with status kFailure.
// Whichever it was, the driver's close_outputs then closes every output file
// it opened, keeping what was written; a failure to close is reported the
// same way.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "common/line_io.h"

namespace common {

enum class ExitStatus : int {
  kSuccess = 0,
  // An input could not be used: the assigner's mechanism files or its
  // primary input, the mechanism generator's tables.
  kInputFailure = 1,
  // Every other failure.
  kFailure = 2,
};

// Thrown once the messages of an early end have been written.
struct RunEnd {
  ExitStatus status;
};

// Runs a program's body, then its close_outputs, and turns the way they
// ended into the exit status. IoFailure and any other exception are reported
// on standard error as "<program>: <what>" with status kFailure; memory that
// ran out as "<program>: out of memory".
template <typename Body, typename CloseOutputs>
int run_to_exit_status(std::string_view program, Console& console, Body&& body,
                       CloseOutputs&& close_outputs) {
  const auto report = [&](const std::exception& failure) {
    const bool no_memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    console.err(std::string(program) + ": " + (no_memory ? "out of memory" : failure.what()));
    return ExitStatus::kFailure;
  };
  ExitStatus status = ExitStatus::kFailure;
  try {
    status = body();
  } catch (const RunEnd& end) {
    status = end.status;
  } catch (const std::exception& failure) {
    status = report(failure);
  }
  try {
    close_outputs();
  } catch (const std::exception& failure) {
    status = report(failure);
  }
  console.flush();
  return static_cast<int>(status);
}

}  // namespace common
