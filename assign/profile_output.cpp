#include "assign/profile_output.h"

#include <system_error>

#include "common/platform.h"

namespace assign {
namespace {

// Short runs keep to one thread: starting a second one pays only once a
// run writes many profiles.
constexpr int kProfilesBeforeThread = 64;

}  // namespace

ProfileOutput::ProfileOutput(GsproWriter& gspro, CsvSummary& csv, const ModelSpeciesTable& species)
    : gspro_(gspro), csv_(csv), species_(species) {}

ProfileOutput::~ProfileOutput() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ProfileOutput::write_now(ProfileFigures& p) {
  p.asns = gspro_.write_profile(p, species_);
  csv_.write_profile_row(p);
}

void ProfileOutput::start_thread() {
  // Tried once: after the run's first profiles.
  try {
    thread_ = common::start_signal_free_thread([this] { write_handed_over(); });
  } catch (const std::system_error&) {
    // No second thread to be had: the profiles are written here.
  }
}

void ProfileOutput::write_profile(ProfileFigures& p) {
  if (!thread_.joinable()) {
    if (written_here_ == kProfilesBeforeThread) start_thread();
    if (!thread_.joinable()) {
      if (written_here_ <= kProfilesBeforeThread) ++written_here_;
      write_now(p);
      return;
    }
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ < kSlots || failure_; });
    throw_failure(lock);
    slots_[(head_ + count_) % kSlots] = p;  // keeps the slot's capacity
    ++count_;
  }
  changed_.notify_all();
}

void ProfileOutput::write_handed_over() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return count_ > 0 || stop_; });
    if (count_ == 0) return;
    writing_ = true;
    ProfileFigures& p = slots_[head_];
    lock.unlock();
    std::exception_ptr failure;
    try {
      write_now(p);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    if (failure || failed_) {
      // Nothing more is written after a failure.
      if (!failed_) failure_ = failure;
      failed_ = true;
      count_ = 0;
    } else {
      head_ = (head_ + 1) % kSlots;
      --count_;
    }
    changed_.notify_all();
  }
}

void ProfileOutput::wait_until_idle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return count_ == 0 && !writing_; });
}

void ProfileOutput::throw_failure(std::unique_lock<std::mutex>& lock) {
  if (!failure_) return;
  const std::exception_ptr failure = failure_;
  failure_ = nullptr;
  lock.unlock();
  std::rethrow_exception(failure);
}

void ProfileOutput::write_row(std::string_view profile_name, std::string_view what) {
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    wait_until_idle(lock);
    throw_failure(lock);
  }
  csv_.write_error_row(profile_name, what);
}

void ProfileOutput::finish() {
  if (!thread_.joinable()) return;
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    wait_until_idle(lock);
    failure = failure_;
    failure_ = nullptr;
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace assign
