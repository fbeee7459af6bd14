/*
 * Joins seconds and nanoseconds before dividing, so 2 s and 500000 ns give 2000.5; a failed read
 * gives 0.
 */
#include "JMClock.h"

#include <cstdint>
#include <ctime>

namespace zelo {

double tmGetCurms() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  int64_t nanoseconds = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return static_cast<double>(nanoseconds) / 1e6;
}

} // namespace zelo
