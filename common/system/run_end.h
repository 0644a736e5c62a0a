// How a run ends. Every way out of a program's run goes through
// run_to_exit_status: the run body returns its status, or a Failure
// (failure.h) ends it, thrown where it was found. Whichever it was, the
// driver's close_outputs then closes every output file it opened, keeping
// what was written; a failure to close is reported the same way. A
// close_outputs that takes a bool is told whether the run ended by an input
// or output failure, so that it can leave its files under their temporary
// names.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/system/failure.h"
#include "common/text/console.h"

namespace common {

// Runs step and returns its result. A failure of a data file's content that
// it throws without a location gets the one where() gives (called while the
// step's file is still open).
template <typename Step, typename Where>
decltype(auto) locate_failure(Step&& step, Where&& where) {
  try {
    return step();
  } catch (Failure& failure) {
    failure.locate(where);
    throw;
  }
}

// Runs a program's body, then its close_outputs, and turns the way they
// ended into the exit status. A Failure shows what it carries (standard
// output records, then on standard error "<program>: " with its message and
// with its location); any other exception is reported on standard error as
// "<program>: <what>" with status kFailure; memory that ran out as
// "<program>: out of memory".
template <typename Body, typename CloseOutputs>
int run_to_exit_status(std::string_view program, Console& console, Body&& body,
                       CloseOutputs&& close_outputs) {
  const std::string prefix = std::string(program) + ": ";
  const auto report = [&](const Failure& failure) {
    for (const std::string& record : failure.output) console.out(record);
    if (failure.is_io()) console.err(prefix + failure.message);
    if (failure.where) console.err(prefix + describe(*failure.where));
    return failure.status;
  };
  const auto report_other = [&](const std::exception& failure) {
    const bool no_memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    console.err(prefix + (no_memory ? "out of memory" : failure.what()));
    return ExitStatus::kFailure;
  };
  ExitStatus status = ExitStatus::kFailure;
  bool io_failure = false;
  try {
    status = body();
  } catch (const Failure& failure) {
    io_failure = failure.is_io();
    status = report(failure);
  } catch (const std::exception& failure) {
    status = report_other(failure);
  }
  try {
    if constexpr (std::is_invocable_v<CloseOutputs&, bool>)
      close_outputs(io_failure);
    else
      close_outputs();
  } catch (const Failure& failure) {
    status = report(failure);
  } catch (const std::exception& failure) {
    status = report_other(failure);
  }
  console.flush();
  return static_cast<int>(status);
}

}  // namespace common
