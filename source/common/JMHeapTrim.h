#pragma once
// Gives freed heap memory back to the system after large releases. The
// allocator keeps the freed pages of its per-thread arenas for reuse, so the
// pixels of dropped images, the samples of dropped sounds and the buffers of
// dropped videos stayed with the process after the page let them go.
//
// Thread: one caller at a time (the script thread, once a frame).
#include <cstddef>

namespace zelo {

class JMHeapTrim {
public:
  // At most once a second: when the heap in use has fallen by a large step
  // since its highest point after the last trim, the free pages go back.
  // True when it trimmed.
  static bool onFrame(double nowMs);

  // The fall in use that makes a trim worth its walk over the heap.
  static constexpr size_t kReleasedBeforeTrim = size_t{32} << 20;
};

} // namespace zelo
