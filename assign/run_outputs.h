// The output files of a run: the CSV summary and the GSPRO file. They are
// created when the run is first about to write (a profile's lines or rows, a
// message, a program run, the closing step), by whichever thread that is: the
// main thread, or the pool's delivering thread with the first profiles the
// workers assigned. Creating them takes the verdict of the checks that must
// pass before anything is written, which may still be running on a thread of
// their own beside the table loading and the first profiles. They are closed
// together whichever way the run ends, which is after the run's own frame is
// gone: so RunOutputs owns what creating them takes (the names, held by
// value in the making step, and the checks), never a reference into it.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/profile_lines.h"
#include "assign/run_files.h"
#include "common/system/platform.h"
#include "common/text/console.h"

namespace assign {

class RunOutputs {
 public:
  // How the files are made: fills csv_file and gspro_file (in that order),
  // or throws. It is kept as long as this object, so it holds what it uses
  // by value.
  using Making = std::function<void(RunOutputs&)>;

  // `make` makes the files; with `checks`, their verdict is taken first (a
  // refusal is written to `console`, which outlives this object).
  void set_creating(Making make) { make_ = std::move(make); }
  void set_creating(Making make, std::unique_ptr<NamedFilesCheck> checks,
                    common::Console& console) {
    make_ = std::move(make);
    checks_ = std::move(checks);
    console_ = &console;
  }

  // Creates the files unless that was done: `create` runs once, on the first
  // caller's thread, while any other caller waits for it. What it threw is
  // thrown to every caller, then and later, so that nothing is written after
  // a refusal.
  void create() {
    std::lock_guard lock(mutex_);
    if (!tried_) {
      tried_ = true;
      try {
        if (checks_) checks_->take_verdict(*console_);
        make_(*this);
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
    if (failure_) std::rethrow_exception(failure_);
  }

  // Writes what profiles added (creating the files first, if that was not
  // done): on the main thread, or on the pool's delivering thread.
  void write(const ProfileLines& lines) {
    create();
    if (!lines.gspro.empty()) gspro_file->write_lines(lines.gspro.view());
    if (!lines.csv.empty()) csv_file->write_rows(lines.csv.view(), lines.profile_rows);
  }

  // The files, once created.
  CsvSummary& csv() { return *csv_file; }
  GsproWriter& gspro() { return *gspro_file; }

  // Closes each file that was created, the CSV summary first, then gives
  // both their names, unless the run `ended_by_io_failure` or a file's write
  // or close failed: then both stay under their temporary names, holding what
  // was written, and earlier files of their names stay as they were. A
  // failure is thrown once all have been tried. A stop signal waits until
  // both have their names, so that a stopped run leaves both or neither.
  // Checks whose verdict was never taken are stopped first.
  void close(bool ended_by_io_failure = false) {
    {
      const std::lock_guard lock(mutex_);
      checks_.reset();
    }
    const common::StopSignalsHeld held;
    std::exception_ptr failure;
    const auto close_one = [&](auto&& step) {
      try {
        step();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    };
    if (csv_file) close_one([&] { csv_file->close_unnamed(); });
    if (gspro_file) close_one([&] { gspro_file->close_unnamed(); });
    // Then the names, the CSV summary first: one that cannot take its name
    // keeps the GSPRO file from taking its own.
    const auto settle = [&](auto& file) {
      close_one([&] {
        if (failure || ended_by_io_failure)
          file->leave_unnamed();
        else
          file->name();
      });
    };
    if (csv_file) settle(csv_file);
    if (gspro_file) settle(gspro_file);
    if (failure) std::rethrow_exception(failure);
  }

  std::optional<CsvSummary> csv_file;
  std::optional<GsproWriter> gspro_file;

 private:
  Making make_;
  std::unique_ptr<NamedFilesCheck> checks_;
  common::Console* console_ = nullptr;
  std::mutex mutex_;
  bool tried_ = false;
  std::exception_ptr failure_;
};

}  // namespace assign
