// The ring between the caller's thread and the second thread: items done in
// order, settle and finish waiting for all of them, a failure thrown once and
// nothing done after it, whatever the pace of either side.
#include "common/hand_over_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace common {
namespace {

struct WorkFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Pauses of a few microseconds, now and then, so that each side is sometimes
// ahead and the other sometimes sleeps.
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

// Hands over `count` numbers, settling after every `settle_every`th, with the
// worker failing at item `fail_at` (-1: never). Returns the items done, in
// the order done; `thrown` counts the failures the caller saw.
template <std::size_t kSlots>
std::vector<int> hand_over_numbers(int count, int settle_every, int fail_at, int worker_pace,
                                   int caller_pace, int& thrown) {
  std::vector<int> done;
  Pace worker(7, worker_pace);
  HandOverRing<int, kSlots> ring([&](int& item) {
    worker.step();
    if (item == fail_at) throw WorkFailed("work failed");
    done.push_back(item);
  });
  EXPECT_TRUE(ring.start());
  Pace caller(11, caller_pace);
  thrown = 0;
  for (int i = 0; i < count; ++i) {
    caller.step();
    try {
      ring.hand_over([&](int& slot) { slot = i; });
      if (settle_every > 0 && (i + 1) % settle_every == 0) {
        ring.settle();
        // Everything handed over so far is done (or failed).
        if (!ring.failed()) {
          EXPECT_EQ(done.size(), static_cast<std::size_t>(i + 1));
        }
      }
    } catch (const WorkFailed&) {
      ++thrown;
    }
  }
  try {
    ring.finish();
  } catch (const WorkFailed&) {
    ++thrown;
  }
  return done;
}

std::vector<int> numbers_below(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

struct Case {
  int count;
  int settle_every;  // 0: only finish
  int worker_pace;   // a pause about once in this many items; 0: none
  int caller_pace;
};

// Runs shorter than half a ring, runs that fill it many times, either side
// the slower one, settles between.
const Case kCases[] = {
    {1, 0, 0, 0},    {3, 0, 0, 0},    {3, 1, 0, 0},     {7, 3, 0, 0},
    {5000, 0, 0, 0}, {5000, 1, 0, 0}, {5000, 37, 0, 0}, {500, 0, 5, 0},
    {500, 0, 0, 5},  {500, 5, 7, 7},  {500, 64, 5, 0},  {500, 17, 0, 5},
};

TEST(HandOverRing, DoesEveryItemInOrderAndSettleWaitsForThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " settle " << c.settle_every
                                    << " paces " << c.worker_pace << "/" << c.caller_pace);
    int thrown = 0;
    EXPECT_EQ(
        hand_over_numbers<2>(c.count, c.settle_every, -1, c.worker_pace, c.caller_pace, thrown),
        numbers_below(c.count));
    EXPECT_EQ(
        hand_over_numbers<4>(c.count, c.settle_every, -1, c.worker_pace, c.caller_pace, thrown),
        numbers_below(c.count));
    EXPECT_EQ(
        hand_over_numbers<64>(c.count, c.settle_every, -1, c.worker_pace, c.caller_pace, thrown),
        numbers_below(c.count));
    EXPECT_EQ(thrown, 0);
  }
}

TEST(HandOverRing, FailureIsThrownOnceAndNothingIsDoneAfterIt) {
  for (const Case& c : kCases) {
    if (c.count < 3) continue;
    const int fail_at = c.count / 2;
    SCOPED_TRACE(testing::Message() << "count " << c.count << " settle " << c.settle_every
                                    << " paces " << c.worker_pace << "/" << c.caller_pace);
    int thrown = 0;
    EXPECT_EQ(hand_over_numbers<4>(c.count, c.settle_every, fail_at, c.worker_pace, c.caller_pace,
                                   thrown),
              numbers_below(fail_at));
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(hand_over_numbers<16>(c.count, c.settle_every, fail_at, c.worker_pace, c.caller_pace,
                                    thrown),
              numbers_below(fail_at));
    EXPECT_EQ(thrown, 1);
  }
}

// After a failure, hand_over neither waits nor fills a slot.
TEST(HandOverRing, NothingIsHandedOverAfterAFailure) {
  HandOverRing<int, 4> ring([](int&) { throw WorkFailed("work failed"); });
  ASSERT_TRUE(ring.start());
  ring.hand_over([](int& slot) { slot = 1; });
  EXPECT_THROW(ring.settle(), WorkFailed);
  EXPECT_TRUE(ring.failed());
  int fills = 0;
  for (int i = 0; i < 10; ++i) ring.hand_over([&](int&) { ++fills; });
  EXPECT_EQ(fills, 0);
  EXPECT_NO_THROW(ring.finish());
}

// A ring ended without finish still does what it holds, even fewer items
// than would wake its thread.
TEST(HandOverRing, EndingTheRingDoesWhatItHolds) {
  std::atomic<int> done{0};
  {
    HandOverRing<int, 16> ring([&](int&) { ++done; });
    ASSERT_TRUE(ring.start());
    for (int i = 0; i < 3; ++i) ring.hand_over([](int& slot) { slot = 0; });
  }
  EXPECT_EQ(done.load(), 3);
}

}  // namespace
}  // namespace common
