#pragma once
// Gives freed heap memory back to the system after large releases. The
// allocator keeps the freed pages of its per-thread arenas for reuse, so the
// pixels of dropped images, the samples of dropped sounds and the buffers of
// dropped videos stayed with the process after the page let them go.
//
// Thread: due, one caller at a time (the script thread, once a frame).
#include <cstddef>

namespace zelo {

class JMHeapTrim {
public:
  // At most once a second: true when the heap in use has fallen by a large
  // step since its highest point after the last trim, and trim() is worth
  // its walk over the heap.
  static bool due(double nowMs);
  // Gives the free pages back. It walks every arena, page range by page
  // range: 130-380 ms while a media churn's hundred threads live. Thread:
  // any but a frame's, which would stall for as long.
  static void trim();

  // Blocks of kOwnMappingFrom bytes or more get a mapping of their own,
  // unmapped when freed. Left to itself the allocator raises that bound to
  // the largest block freed so far (up to 32 MiB): the driver's 16 MiB
  // textures then land in an arena, where small blocks placed between them
  // keep the next one from reusing the space, and forty contexts given up
  // one after another, each with one such texture, held 130-180 MiB more
  // than one. Smaller blocks stay in the arenas, reused without faulting
  // their pages in again. Also bounds the arenas to kArenas. Called once,
  // at the program's start, before any thread.
  static void keepLargeBlocksMapped();

  static constexpr size_t kOwnMappingFrom = size_t{8} << 20;
  // The free memory an arena keeps at its top after a free: room for the
  // display's read-back of a 960x640 frame, freed and taken again every
  // frame. Every thread's arena keeps as much, so it stays small: 16 MiB
  // kept a dropped media player's threads' 190 MiB.
  static constexpr size_t kKeptFreeTop = size_t{4} << 20;

  // The arenas threads share at most; with four the same churn held 26 MiB.
  static constexpr int kArenas = 4;

  // The fall in use that makes a trim worth its walk over the heap.
  static constexpr size_t kReleasedBeforeTrim = size_t{32} << 20;
};

} // namespace zelo
