// The GSPRO lines and CSV row of every finished profile, written in profile
// order. Once a run has written its first profiles, the lines are built and
// written by a second thread while the next profiles are read and assigned.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "assign/csv_summary.h"
#include "assign/gspro_writer.h"
#include "assign/model_species.h"
#include "assign/profile.h"

namespace assign {

class ProfileOutput {
 public:
  ProfileOutput(GsproWriter& gspro, CsvSummary& csv, const ModelSpeciesTable& species);
  // Lets the second thread write what it holds, then ends it (failures are
  // dropped: call finish to see them).
  ~ProfileOutput();
  ProfileOutput(const ProfileOutput&) = delete;
  ProfileOutput& operator=(const ProfileOutput&) = delete;

  // A finished profile: its GSPRO lines, then its CSV row (with the number
  // of lines). A failure of an earlier profile's writing is thrown here when
  // the second thread met it.
  void write_profile(ProfileFigures& p);
  // A CSV row of its own ("name,No mass", "name,Error"), after the rows of
  // every profile before it.
  void write_row(std::string_view profile_name, std::string_view what);
  // Waits until every profile handed over has been written and ends the
  // second thread; throws the failure it met, once.
  void finish();

 private:
  void write_now(ProfileFigures& p);
  void start_thread();
  void write_handed_over();
  // Waits until the second thread holds nothing; the lock is held.
  void wait_until_idle(std::unique_lock<std::mutex>& lock);
  void throw_failure(std::unique_lock<std::mutex>& lock);

  GsproWriter& gspro_;
  CsvSummary& csv_;
  const ModelSpeciesTable& species_;
  // Profiles written by the caller's thread, counted up to the one after
  // which the second thread is started (once).
  int written_here_ = 0;

  // Profiles handed over, a ring of kSlots: [head_, head_ + count_).
  static constexpr std::size_t kSlots = 16;
  std::array<ProfileFigures, kSlots> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool writing_ = false;  // the thread is writing slots_[head_]
  bool stop_ = false;
  bool failed_ = false;         // the thread met a failure and writes no more
  std::exception_ptr failure_;  // that failure, until it has been thrown
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace assign
