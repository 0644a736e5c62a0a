// Work spread over worker threads and delivered in order: every slot
// delivered once, in the order submitted, with the work done on it; settle
// waiting for all of them; a failure of the work or of the delivery thrown
// once, in its place in the order, with nothing delivered after it; whatever
// the pace of each side.
#include "common/system/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#endif

namespace common {
namespace {

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Pauses of a few microseconds, now and then, so that each side is sometimes
// ahead and the others sometimes sleep.
class Pace {
 public:
  Pace(std::uint32_t seed, int every) : state_(seed), every_(every) {}
  void step() {
    state_ = state_ * 1664525u + 1013904223u;
    if (every_ > 0 && (state_ >> 16) % static_cast<std::uint32_t>(every_) == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(state_ >> 28));
  }

 private:
  std::uint32_t state_;
  int every_;
};

struct Item {
  int number = -1;
  long long square = 0;
  int worker = -1;
  std::vector<int> room;  // keeps its capacity from one use to the next
};

struct Case {
  int workers;
  std::size_t slots;
  int count;
  int settle_every;  // 0: never
  int fail_work_at;  // -1: never
  int fail_delivery_at;
  int work_pace;
  int delivery_pace;
  int caller_pace;
};

struct Outcome {
  std::vector<int> delivered;
  int thrown = 0;
};

#ifdef _WIN32
constexpr int kShare = 4;  // hand-overs between threads cost more there (under wine, far more)
#else
constexpr int kShare = 1;
#endif

// Fewer slots where hand-overs are slow, the failures in the same places.
Case scaled(Case c) {
  c.count /= kShare;
  if (c.fail_work_at > 0) c.fail_work_at /= kShare;
  if (c.fail_delivery_at > 0) c.fail_delivery_at /= kShare;
  return c;
}

Outcome run_pool(const Case& c) {
  Outcome out;
  std::vector<Pace> work_paces;
  for (int w = 0; w < c.workers; ++w) work_paces.emplace_back(100 + w, c.work_pace);
  Pace delivery(7, c.delivery_pace);
  OrderedPool<Item> pool(
      [&](Item& item, int worker) {
        EXPECT_GE(worker, 0);
        EXPECT_LT(worker, c.workers);
        work_paces[static_cast<std::size_t>(worker)].step();
        if (item.number == c.fail_work_at) throw Failed("work");
        item.square = static_cast<long long>(item.number) * item.number;
        item.worker = worker;
        item.room.assign(static_cast<std::size_t>(item.number % 50), item.number);
      },
      [&](Item& item) {
        delivery.step();
        if (item.number == c.fail_delivery_at) throw Failed("delivery");
        EXPECT_EQ(item.square, static_cast<long long>(item.number) * item.number);
        EXPECT_EQ(item.room.size(), static_cast<std::size_t>(item.number % 50));
        out.delivered.push_back(item.number);
      });
  EXPECT_TRUE(pool.start(c.workers, c.slots));
  Pace caller(11, c.caller_pace);
  for (int i = 0; i < c.count; ++i) {
    caller.step();
    try {
      Item& item = pool.next_slot();
      item.number = i;
      pool.submit();
      if (c.settle_every > 0 && (i + 1) % c.settle_every == 0) {
        pool.settle();
        if (!pool.failed()) {
          EXPECT_EQ(out.delivered.size(), static_cast<std::size_t>(i + 1));
        }
      }
    } catch (const Failed&) {
      ++out.thrown;
    }
  }
  try {
    pool.finish();
  } catch (const Failed&) {
    ++out.thrown;
  }
  return out;
}

std::vector<int> numbers_below(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(OrderedPool, DeliversEverySlotInOrderWhateverThePace) {
  const Case cases[] = {
      {4, 8, 20000, 0, -1, -1, 0, 0, 0},      // nobody waits on purpose
      {4, 8, 5000, 0, -1, -1, 12, 0, 0},      // slow workers
      {3, 16, 5000, 0, -1, -1, 0, 12, 0},     // slow delivery
      {2, 4, 5000, 0, -1, -1, 0, 0, 12},      // slow caller
      {8, 32, 5000, 97, -1, -1, 15, 17, 21},  // settling now and then
      {1, 2, 3000, 0, -1, -1, 15, 15, 15},    // the smallest ring
      {5, 3, 3000, 7, -1, -1, 12, 0, 12},     // more workers than slots
  };
  for (const Case& full : cases) {
    const Case c = scaled(full);
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.slots << " slots");
    const Outcome out = run_pool(c);
    EXPECT_EQ(out.thrown, 0);
    EXPECT_EQ(out.delivered, numbers_below(c.count));
  }
}

TEST(OrderedPool, AFailureIsThrownOnceInItsPlaceAndNothingIsDeliveredAfterIt) {
  const Case cases[] = {
      {4, 8, 3000, 0, 1234, -1, 12, 12, 12},  // the work fails
      {4, 8, 3000, 0, -1, 1234, 12, 12, 12},  // the delivery fails
      {2, 4, 3000, 50, 777, -1, 0, 15, 0},    // failure found while settling
      {6, 16, 3000, 0, 0, -1, 0, 0, 0},       // the very first slot
      {3, 8, 3000, 0, 2999, -1, 0, 0, 12},    // the last slot: thrown by finish
      {3, 8, 3000, 0, 1500, 900, 8, 8, 8},    // the earlier of two failures
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "work fails at " << c.fail_work_at << ", delivery at " << c.fail_delivery_at);
    const Outcome out = run_pool(c);
    EXPECT_EQ(out.thrown, 1);
    int first = c.fail_work_at;
    if (first < 0 || (c.fail_delivery_at >= 0 && c.fail_delivery_at < first))
      first = c.fail_delivery_at;
    EXPECT_EQ(out.delivered, numbers_below(first));
  }
}

TEST(OrderedPool, SettleWithNothingSubmittedAndFinishWithoutStart) {
  std::atomic<int> worked{0};
  OrderedPool<Item> pool([&](Item&, int) { ++worked; }, [](Item&) {});
  pool.settle();  // not started: nothing to wait for
  ASSERT_TRUE(pool.start(2, 4));
  pool.settle();
  pool.finish();
  EXPECT_EQ(worked, 0);
  OrderedPool<Item> never([](Item&, int) {}, [](Item&) {});
  never.finish();
}

#ifndef _WIN32
// The pool's threads take none of the process's signals: a stop signal held
// back by the main thread (as while a started program runs) stays pending for
// it instead of ending the process. Exits 0 when the main thread took it.
[[noreturn]] void send_stop_signal_while_working() {
  OrderedPool<Item> pool([](Item& item, int) { item.square = item.number; }, [](Item&) {});
  if (!pool.start(3, 8)) std::exit(2);
  for (int i = 0; i < 1000; ++i) {
    pool.next_slot().number = i;
    pool.submit();
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  ::kill(::getpid(), SIGTERM);
  const timespec wait{5, 0};
  const int taken = ::sigtimedwait(&stop, nullptr, &wait);
  pool.finish();
  std::exit(taken == SIGTERM ? 0 : 1);
}

TEST(OrderedPool, StopSignalsStayWithTheMainThread) {
  EXPECT_EXIT(send_stop_signal_while_working(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace common
