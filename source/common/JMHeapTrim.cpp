#include "JMHeapTrim.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelo {

namespace {

constexpr double kCheckEveryMs = 1000;

double lastCheckMs = -kCheckEveryMs;
size_t peakInUse = 0;

} // namespace

bool JMHeapTrim::onFrame(double nowMs) {
#if defined(__GLIBC__)
  if (nowMs - lastCheckMs < kCheckEveryMs) return false;
  lastCheckMs = nowMs;
  // Large blocks are mapped on their own and unmapped when freed; what
  // stays is the arenas' small and middle-sized chunks.
  size_t inUse = mallinfo2().uordblks;
  peakInUse = std::max(peakInUse, inUse);
  if (peakInUse - inUse < kReleasedBeforeTrim) return false;
  malloc_trim(0);
  peakInUse = inUse;
  return true;
#else
  (void)nowMs;
  return false;
#endif
}

void JMHeapTrim::keepLargeBlocksMapped() {
#if defined(__GLIBC__)
  // Setting the bound at all also stops the allocator from moving it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
#endif
}

} // namespace zelo
