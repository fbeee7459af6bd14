/*
 * Holds a one-way stop flag and the steady-clock time of its first mark, both atomic so any thread
 * may mark or ask.
 */
#include "JMProgramStop.h"

#include <atomic>
#include <cstdint>

namespace zelo {

namespace {

std::atomic<bool> stopping{false};
// Steady nanoseconds of the first mark, 0 before it.
std::atomic<int64_t> since{0};

} // namespace

void markProgramStopping() {
  int64_t none = 0;
  // The exchange succeeds only while since is 0, so a later mark leaves the first time standing.
  since.compare_exchange_strong(none, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  stopping.store(true);
}

bool programStopping() { return stopping.load(std::memory_order_relaxed); }

std::chrono::steady_clock::time_point programStoppingSince() {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(since.load()));
}

} // namespace zelo
