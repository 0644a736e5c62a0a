// The output files of a run: the CSV summary and the GSPRO file. They are
// created when the run is first about to write (a profile's lines or rows, a
// message, a program run, the closing step), by whichever thread that is: the
// main thread, or the pool's delivering thread with the first profiles the
// workers assigned. Creating them takes the verdict of the checks that must
// pass before anything is written, which may still be running on a thread of
// their own beside the table loading and the first profiles. They are closed
// together whichever way the run ends.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/profile_lines.h"
#include "common/system/platform.h"

namespace assign {

class RunOutputs {
 public:
  // How the files are created: `create` takes the checks' verdict, then
  // fills csv_file and gspro_file (in that order), or throws.
  void set_creating(std::function<void()> create) { create_ = std::move(create); }

  // Creates the files unless that was done: `create` runs once, on the first
  // caller's thread, while any other caller waits for it. What it threw is
  // thrown to every caller, then and later, so that nothing is written after
  // a refusal.
  void create() {
    std::lock_guard lock(mutex_);
    if (!tried_) {
      tried_ = true;
      try {
        create_();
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

  // Closes each file that was created, the CSV summary first, and gives it
  // its name; a failure is thrown once all have been tried. A stop signal
  // waits until both have their names, so that a stopped run leaves both
  // or neither.
  void close() {
    const common::StopSignalsHeld held;
    std::exception_ptr failure;
    const auto close_one = [&](auto&& step) {
      try {
        step();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    };
    if (csv_file) close_one([&] { csv_file->close(); });
    if (gspro_file) close_one([&] { gspro_file->close(); });
    if (failure) std::rethrow_exception(failure);
  }

  std::optional<CsvSummary> csv_file;
  std::optional<GsproWriter> gspro_file;

 private:
  std::function<void()> create_;
  std::mutex mutex_;
  bool tried_ = false;
  std::exception_ptr failure_;
};

}  // namespace assign
