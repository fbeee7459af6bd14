/*
 * Exercises a counter that threads block on until it is positive or back to zero, and that a stop
 * can break off. The plain waits answer false when the count was reached and true when the signal
 * was stopped, while the timed ones answer with a JMWaitResult. Most waits run on helper threads
 * that are joined before the test ends, so a lost wake-up in an untimed wait shows as a hang.
 */
#include "JMWaitSignal.h"
#include "ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using zelo::JMWaitSignal;
using zelo::test::eventually;

TEST(JMWaitSignal, NewSignalIsZeroAndNotStopped) {
  JMWaitSignal signal;
  EXPECT_EQ(signal.getCount(), 0);
  EXPECT_FALSE(signal.waitUntilZero());
  signal.setCount(2);
  EXPECT_EQ(signal.getCount(), 2);
  EXPECT_FALSE(signal.waitUntilPositive());
}

TEST(JMWaitSignal, WaitersSleepUntilTheCountTurns) {
  JMWaitSignal signal;
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      EXPECT_FALSE(signal.waitUntilPositive());
      ++woken;
    });
  }
  // Gives the four threads time to block, so that the zero below means they are waiting and not
  // merely unscheduled.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(woken.load(), 0);
  signal.setCount(1); // wakes all of them
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 4);

  // Passes whether the thread starts waiting before or after the count drops, since a wait looks
  // at the count itself.
  std::thread zero([&] { EXPECT_FALSE(signal.waitUntilZero()); });
  signal.setCount(0);
  zero.join();
}

TEST(JMWaitSignal, StopWakesEveryWaiterUntilReset) {
  JMWaitSignal signal;
  std::thread positive([&] { EXPECT_TRUE(signal.waitUntilPositive()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  signal.stop();
  positive.join();
  // The count is 0 here, so the wait's condition holds, yet the answer is true: a stop outranks a
  // reached count.
  EXPECT_TRUE(signal.waitUntilZero()); // stays stopped
  EXPECT_TRUE(signal.waitUntilPositive());

  signal.reset();
  signal.setCount(3);
  std::thread zero([&] { EXPECT_TRUE(signal.waitUntilZero()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  signal.stop();
  zero.join();

  // Clears the count as well as the stop: it was 3 before this call.
  signal.reset();
  EXPECT_EQ(signal.getCount(), 0);
  EXPECT_FALSE(signal.waitUntilZero());
  std::atomic<bool> returned{false};
  std::thread again([&] {
    EXPECT_FALSE(signal.waitUntilPositive());
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(returned.load());
  signal.setCount(1);
  again.join();
}

TEST(JMWaitSignal, StoreCountSaysWhenAWaitCouldBeDecidedDifferently) {
  JMWaitSignal signal;
  EXPECT_TRUE(signal.storeCount(1));   // 0 -> 1: waiters for positive
  EXPECT_FALSE(signal.storeCount(5));  // still positive
  EXPECT_EQ(signal.getCount(), 5);
  EXPECT_TRUE(signal.storeCount(0));   // back to zero: waiters for zero
  EXPECT_FALSE(signal.storeCount(-2)); // still not positive
  EXPECT_EQ(signal.getCount(), -2);
}

// The frame hand-over: one side raises the state, the other takes it back to
// zero; neither ever misses a turn.
TEST(JMWaitSignal, TimedWaitsReachTimeOutOrStop) {
  using zelo::JMWaitResult;
  // Computes the deadline at each call, so every wait gets its own 20 ms.
  auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(20); };
  JMWaitSignal signal;
  EXPECT_EQ(signal.waitUntilPositiveUntil(soon()), JMWaitResult::TimedOut);
  EXPECT_EQ(signal.waitUntilZeroUntil(soon()), JMWaitResult::Reached);

  std::thread setter([&] { signal.setCount(2); });
  EXPECT_EQ(signal.waitUntilPositiveUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)),
            JMWaitResult::Reached);
  setter.join();
  EXPECT_EQ(signal.waitUntilZeroUntil(soon()), JMWaitResult::TimedOut);

  // The count is still 2, so only the stop can end this wait before its deadline.
  std::thread stopper([&] { signal.stop(); });
  EXPECT_EQ(signal.waitUntilZeroUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)),
            JMWaitResult::Stopped);
  stopper.join();
}

TEST(JMWaitSignal, PingPongKeepsStep) {
  JMWaitSignal signal;
  constexpr int kRounds = 2000;
  int handled = 0;
  // Each side waits for the state the other one sets, so no round can overwrite an unhandled one,
  // and handled needs no lock because it is read after the join.
  std::thread render([&] {
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_FALSE(signal.waitUntilPositive());
      ++handled;
      signal.setCount(0);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    signal.setCount(1);
    ASSERT_FALSE(signal.waitUntilZero());
  }
  render.join();
  EXPECT_EQ(handled, kRounds);
}

} // namespace
