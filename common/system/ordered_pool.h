// Work spread over several threads and delivered in the order it was handed
// in. The caller's thread fills slots one after another (next_slot, then
// submit); worker threads do each slot's work, several at once and in any
// order; one more thread delivers the slots in the order they were submitted,
// after which a slot is free to be filled again (it keeps what it held, with
// its room). Memory is the slots': it does not grow with the amount of work.
//
// A slot whose work throws is not delivered: its exception, in its place in
// the order, is the pool's failure, and so is an exception of deliver. After
// a failure nothing more is delivered and no more work is begun (the slots
// after it are dropped); the caller sees the failure, once, at its next
// next_slot or settle.
//
// Each side wakes another only when that one waits and there is enough for
// it: the delivering thread once an eighth of the ring is done in order (or
// the caller waits), the caller waiting for a free slot once half the ring is
// free again (or, in settle, once everything is delivered), an idle worker at
// each slot submitted. Slots are meant to hold work of a good size (a job of
// many profiles, a piece of a file), so that waking a thread costs little
// beside it.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/system/platform.h"

namespace common {

template <class Slot>
class OrderedPool {
 public:
  // `work` is called on a worker thread with a slot and the worker's number
  // (from 0, so that each worker can keep state of its own); `deliver` on the
  // delivering thread with each slot, in order.
  OrderedPool(std::function<void(Slot&, int)> work, std::function<void(Slot&)> deliver)
      : work_(std::move(work)), deliver_(std::move(deliver)) {}
  // Lets the threads deliver what was submitted, then ends them (a failure
  // is dropped: call settle to see it).
  ~OrderedPool() { stop(); }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  // Starts `workers` worker threads and the delivering thread with a ring of
  // `slots` slots; false when the threads cannot be had (none is left
  // running: the caller then does the work itself).
  bool start(int workers, std::size_t slots) {
    slots_.resize(std::max<std::size_t>(slots, 2));
    state_.assign(slots_.size(), SlotState{});
    try {
      deliverer_ = start_signal_free_thread([this] { deliver_in_order(); });
      for (int w = 0; w < workers; ++w)
        workers_.push_back(start_signal_free_thread([this, w] { work_on(w); }));
    } catch (const std::system_error&) {
      stop();
      workers_.clear();
      return false;
    }
    return true;
  }
  bool started() const { return deliverer_.joinable(); }
  int workers() const { return static_cast<int>(workers_.size()); }

  // The slot to fill next, once it is free. Throws the pool's failure instead,
  // once; after a failure the slots handed out are never worked on.
  Slot& next_slot() {
    std::unique_lock lock(mutex_);
    if (submitted_ - delivered_ == slots_.size()) {
      // Woken once half the ring is free again (at once after a failure,
      // which drops what is left).
      caller_waits_for_ = slots_.size() / 2;
      wait_as_caller(lock, [this] { return submitted_ - delivered_ <= caller_waits_for_; });
    }
    throw_failure(lock);
    return slots_[submitted_ % slots_.size()];
  }

  // The slot from next_slot is filled: it goes to a worker.
  void submit() {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      ++submitted_;
      wake = idle_workers_ > 0;
    }
    if (wake) work_turn_.notify_one();
  }

  // Waits until every slot submitted has been delivered (or dropped after a
  // failure); throws the failure, once.
  void settle() {
    if (!started()) return;
    std::unique_lock lock(mutex_);
    if (delivered_ != submitted_) {
      caller_waits_for_ = 0;
      wait_as_caller(lock, [this] { return delivered_ == submitted_; });
    }
    throw_failure(lock);
  }

  // Whether the pool met a failure.
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

  // settle, then ends the threads.
  void finish() {
    settle();
    stop();
  }

 private:
  struct SlotState {
    bool done = false;             // worked on, waiting for delivery
    std::exception_ptr failure{};  // what its work threw
  };

  // Waits until `ready` holds. The slots are never left to others while the
  // caller goes on: after a failure, too, it waits until those it waits for
  // have been dropped.
  template <class Ready>
  void wait_as_caller(std::unique_lock<std::mutex>& lock, Ready ready) {
    caller_waiting_ = true;
    if (deliverer_waiting_ && deliverer_has_turn()) deliver_turn_.notify_one();
    caller_turn_.wait(lock, ready);
    caller_waiting_ = false;
  }

  // Slots done in order from the next to deliver.
  std::size_t done_in_order() const {
    std::size_t n = 0;
    while (delivered_ + n < submitted_ && state_[(delivered_ + n) % slots_.size()].done) ++n;
    return n;
  }

  // The delivering thread's wake rule, for every thread that may wake it and
  // for its own wait: the next slot in order is done and an eighth of the
  // ring is (or the caller waits, or the pool stops or has failed), or the
  // pool stops with everything delivered.
  bool deliverer_has_turn() const {
    if (stop_ && delivered_ == submitted_) return true;
    const std::size_t ready = done_in_order();
    return ready > 0 && (caller_waiting_ || stop_ || failed_ || ready >= deliver_batch());
  }

  void work_on(int worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (claimed_ == submitted_ && !stop_) {
        ++idle_workers_;
        work_turn_.wait(lock, [this] { return claimed_ < submitted_ || stop_; });
        --idle_workers_;
      }
      if (claimed_ == submitted_) return;  // stopped, nothing left
      const std::size_t seq = claimed_++;
      Slot& slot = slots_[seq % slots_.size()];
      std::exception_ptr failure;
      if (!failed_) {
        lock.unlock();
        try {
          work_(slot, worker);
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
      }
      SlotState& state = state_[seq % slots_.size()];
      state.done = true;
      state.failure = failure;
      if (deliverer_waiting_ && deliverer_has_turn()) deliver_turn_.notify_one();
    }
  }

  // The delivering thread wakes for this many slots done in order.
  std::size_t deliver_batch() const { return std::max<std::size_t>(1, slots_.size() / 8); }

  void deliver_in_order() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // Once awake, it goes on while the next slot in order is done.
      const bool next_done = delivered_ < submitted_ && state_[delivered_ % slots_.size()].done;
      if (!next_done && !(stop_ && delivered_ == submitted_)) {
        deliverer_waiting_ = true;
        deliver_turn_.wait(lock, [this] { return deliverer_has_turn(); });
        deliverer_waiting_ = false;
      }
      if (delivered_ == submitted_) return;  // stopped, everything delivered
      SlotState* state = &state_[delivered_ % slots_.size()];
      Slot& slot = slots_[delivered_ % slots_.size()];
      if (!failed_) {
        std::exception_ptr failure = state->failure;
        if (!failure) {
          lock.unlock();
          try {
            deliver_(slot);
          } catch (...) {
            failure = std::current_exception();
          }
          lock.lock();
        }
        if (failure) {
          // Nothing more is delivered after a failure.
          failed_ = true;
          failure_ = failure;
        }
      }
      state = &state_[delivered_ % slots_.size()];
      state->done = false;
      state->failure = nullptr;
      ++delivered_;
      if (caller_waiting_ && submitted_ - delivered_ <= caller_waits_for_)
        caller_turn_.notify_one();
    }
  }

  void stop() {
    if (!started() && workers_.empty()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_turn_.notify_all();
    deliver_turn_.notify_one();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    if (deliverer_.joinable()) deliverer_.join();
  }

  void throw_failure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    lock.unlock();
    std::rethrow_exception(failure);
  }

  std::function<void(Slot&, int)> work_;
  std::function<void(Slot&)> deliver_;
  std::vector<Slot> slots_;
  std::vector<SlotState> state_;
  // Slots by number: [delivered_, claimed_) taken by workers (done or not),
  // [claimed_, submitted_) waiting for a worker.
  std::size_t submitted_ = 0;
  std::size_t claimed_ = 0;
  std::size_t delivered_ = 0;
  bool stop_ = false;
  bool failed_ = false;         // nothing more is delivered
  std::exception_ptr failure_;  // the failure, until it has been thrown
  int idle_workers_ = 0;
  bool deliverer_waiting_ = false;
  bool caller_waiting_ = false;
  std::size_t caller_waits_for_ = 0;  // slots still held at which the caller goes on
  std::mutex mutex_;
  std::condition_variable work_turn_;     // workers wait here for slots
  std::condition_variable deliver_turn_;  // the delivering thread waits here
  std::condition_variable caller_turn_;   // the caller waits here for room or for the end
  std::thread deliverer_;
  std::vector<std::thread> workers_;
};

}  // namespace common
