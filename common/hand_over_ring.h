// Work handed from the caller's thread to one second thread, which does it in
// the order it was handed over, from a ring of a fixed number of slots. A
// failure the second thread meets (an exception) stops it doing any more; the
// caller sees it, once, at its next hand-over, settle or finish.
//
// Each side wakes the other only when it waits and there is a batch for it: a
// sleeping second thread once half the ring is filled (or at settle, finish or
// stop), a caller waiting for a free slot once half the ring is free (or
// waiting in settle, once everything is done), either side after a failure.
// A second thread that keeps up thus sleeps once per half ring, not once per
// item.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/platform.h"

namespace common {

template <class Item, std::size_t kSlots>
class HandOverRing {
  static_assert(kSlots >= 2, "a ring of one slot leaves no room to fill while the other works");
  static constexpr std::size_t kHalf = kSlots / 2;

 public:
  // `work` is called on the second thread with each item handed over.
  explicit HandOverRing(std::function<void(Item&)> work) : work_(std::move(work)) {}
  // Lets the second thread finish what it holds, then ends it (a failure is
  // dropped: call finish to see it).
  ~HandOverRing() { stop(); }
  HandOverRing(const HandOverRing&) = delete;
  HandOverRing& operator=(const HandOverRing&) = delete;

  // Starts the second thread; false when none can be had (the caller then
  // does the work itself).
  bool start() {
    try {
      thread_ = start_signal_free_thread([this] { run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  bool started() const { return thread_.joinable(); }

  // Waits for a free slot and lets `fill` put the next item in it (the slot
  // holds what it held before, with its room). A failure met on the second
  // thread is thrown instead, once; after a failure nothing is handed over.
  template <class Fill>
  void hand_over(Fill&& fill) {
    bool wake = false;
    {
      std::unique_lock lock(mutex_);
      if (count_ == kSlots && !failed_) {
        // Woken once half the ring is free again.
        caller_waits_for_ = kSlots - kHalf;
        caller_waiting_ = true;
        caller_turn_.wait(lock, [this] { return count_ <= kSlots - kHalf || failed_; });
        caller_waiting_ = false;
      }
      throw_failure(lock);
      if (failed_) return;
      fill(slots_[(head_ + count_) % kSlots]);
      ++count_;
      wake = worker_waiting_ && count_ >= kHalf;
    }
    if (wake) worker_turn_.notify_one();
  }

  // Waits until every item handed over is done; throws a failure met on the
  // way, once.
  void settle() {
    if (!started()) return;
    std::unique_lock lock(mutex_);
    if (!done()) {
      if (worker_waiting_ && count_ > 0) worker_turn_.notify_one();
      caller_waits_for_ = 0;
      caller_waiting_ = true;
      caller_turn_.wait(lock, [this] { return done(); });
      caller_waiting_ = false;
    }
    throw_failure(lock);
  }

  // Whether the second thread met a failure (and does no more).
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

  // settle, then ends the second thread.
  void finish() {
    settle();
    stop();
  }

 private:
  // Every item handed over is done, or none will be.
  bool done() const { return failed_ || (count_ == 0 && !working_); }

  void stop() {
    if (!started()) return;
    {
      std::unique_lock lock(mutex_);
      stop_ = true;
    }
    worker_turn_.notify_one();
    thread_.join();
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (count_ == 0 && !stop_) {
        worker_waiting_ = true;
        worker_turn_.wait(lock, [this] { return count_ > 0 || stop_; });
        worker_waiting_ = false;
      }
      if (count_ == 0) return;
      working_ = true;
      Item& item = slots_[head_];
      lock.unlock();
      std::exception_ptr failure;
      try {
        work_(item);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      working_ = false;
      if (failure) {
        // Nothing more is done after a failure.
        failure_ = failure;
        failed_ = true;
        count_ = 0;
      } else {
        head_ = (head_ + 1) % kSlots;
        --count_;
      }
      if (caller_waiting_ && (failed_ || (count_ <= caller_waits_for_ && !working_)))
        caller_turn_.notify_one();
    }
  }

  void throw_failure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    lock.unlock();
    std::rethrow_exception(failure);
  }

  std::function<void(Item&)> work_;
  // Items handed over: [head_, head_ + count_).
  std::array<Item, kSlots> slots_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool working_ = false;  // the second thread is doing slots_[head_]
  bool stop_ = false;
  bool failed_ = false;         // the second thread met a failure and does no more
  std::exception_ptr failure_;  // that failure, until it has been thrown
  // Who sleeps, so that the other side wakes it only when needed.
  bool worker_waiting_ = false;
  bool caller_waiting_ = false;
  std::size_t caller_waits_for_ = 0;  // items still held at which the caller goes on
  std::mutex mutex_;
  std::condition_variable worker_turn_;  // the second thread waits here for items
  std::condition_variable caller_turn_;  // the caller waits here for room or for the end
  std::thread thread_;
};

}  // namespace common
