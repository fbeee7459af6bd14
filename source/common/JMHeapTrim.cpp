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

bool JMHeapTrim::due(double nowMs) {
#if defined(__GLIBC__)
  if (nowMs - lastCheckMs < kCheckEveryMs) return false;
  lastCheckMs = nowMs;
  // Large blocks are mapped on their own and unmapped when freed; what
  // stays is the arenas' small and middle-sized chunks.
  size_t inUse = mallinfo2().uordblks;
  peakInUse = std::max(peakInUse, inUse);
  if (peakInUse - inUse < kReleasedBeforeTrim) return false;
  peakInUse = inUse;
  return true;
#else
  (void)nowMs;
  return false;
#endif
}

void JMHeapTrim::trim() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void JMHeapTrim::keepLargeBlocksMapped() {
#if defined(__GLIBC__)
  // Setting the bound at all also stops the allocator from moving it, and
  // the bound on the free top it keeps with it: left at its first value
  // (128 KiB) a block of a few MiB freed every frame, as the display's
  // read-back of each frame is, was handed back and faulted in again at
  // the next, page by page.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeTop));
  // Each thread that finds the arenas busy gets one of its own, up to eight
  // a core; a media player's short-lived threads filled all 64, and the few
  // blocks each of them left behind (caches, type data) pinned pages across
  // every one: 50 videos played and dropped held 54 MiB of arena pages for
  // 13 MiB in use. Set before the first thread starts.
  mallopt(M_ARENA_MAX, kArenas);
#endif
}

} // namespace zelo
