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
// A RunEnd raised by what a data file holds carries the location: the line
// being read when the error was found, or the file's end when it ended too
// early. One more line on standard error, "<program>: " and the location,
// then points the user at it; the messages of the end are unchanged.
#pragma once

#include <exception>
#include <new>
#include <optional>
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
  std::optional<LineLocation> where = std::nullopt;
};

// Runs step and returns its result. A RunEnd it throws without a location
// gets the one where() gives (called while the step's file is still open).
template <typename Step, typename Where>
decltype(auto) locate_run_end(Step&& step, Where&& where) {
  try {
    return step();
  } catch (RunEnd& end) {
    if (!end.where) end.where = where();
    throw;
  }
}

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
    if (end.where) console.err(std::string(program) + ": " + describe(*end.where));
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
