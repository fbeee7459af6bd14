// Work that recurses deeper than a thread's usual stack runs to its end on
// a deep stack, and what it throws reaches the caller.
#include "JMDeepStackCall.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace
} // namespace zelo
