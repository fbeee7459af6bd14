// Work that recurses deeper than a thread's usual stack runs to its end on
// a deep stack, and what it throws reaches the caller.
#include "JMDeepStackCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zelo {
namespace {

// Each level holds a kilobyte the optimiser cannot drop.
size_t depthReached(size_t levels) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(levels);
  return levels == 0 ? frame[0] : 1 + depthReached(levels - 1) + (frame[0] & 0);
}

TEST(JMDeepStackCall, WorkRecursingPastTheUsualStackRunsToItsEnd) {
  size_t reached = 0;
  // 32,000 levels of a kilobyte each: four times the main thread's 8 MiB.
  ASSERT_TRUE(JMDeepStackCall::run(size_t{64} << 20, [&] { reached = depthReached(32000); }));
  EXPECT_EQ(reached, 32000u);
}

TEST(JMDeepStackCall, AnExceptionOfTheWorkReachesTheCaller) {
  EXPECT_THROW(JMDeepStackCall::run(size_t{1} << 20, [] { throw std::runtime_error("refused"); }),
               std::runtime_error);
}

// Callers on many threads at once, deep and shallow, each nesting a call in
// its work: every one gets its own work's result and its own exception, and
// a deep call after another reaches as far again.
TEST(JMDeepStackCall, CallersOnManyThreadsEachGetTheirOwnWorkDone) {
  constexpr int kCallers = 6, kRounds = 20;
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int caller = 0; caller < kCallers; ++caller)
    callers.emplace_back([&, caller] {
      for (int round = 0; round < kRounds; ++round) {
        size_t levels = caller % 2 ? 16000 : static_cast<size_t>(round + 1);
        size_t reached = 0, inner = 0;
        bool ran = JMDeepStackCall::run(size_t{64} << 20, [&] {
          reached = depthReached(levels);
          JMDeepStackCall::run(size_t{1} << 20, [&] { inner = depthReached(8); });
        });
        if (!ran || reached != levels || inner != 8) ++wrong;
        try {
          JMDeepStackCall::run(size_t{64} << 20, [&] { throw std::runtime_error(std::to_string(caller)); });
          ++wrong;
        } catch (const std::runtime_error& error) {
          if (error.what() != std::to_string(caller)) ++wrong;
        }
      }
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace zelo
