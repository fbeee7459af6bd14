#pragma once
// One entry of the sound-effect source pool. Entries are allocated one by
// one, so a pointer to an entry stays valid while the pool grows.
#include <cstdint>

namespace zelo {

class JMAudioInterface;

struct OpenALSourceInfo {
  uint32_t source = 0;  // fixed for the entry's life
  uint32_t buffer = 0;  // the sound queued now, 0 when none
  bool sharedBuffer = false; // buffer is a cached sound's, not the entry's own
  uint8_t playing = 0;  // from the start of a sound until it is found stopped
  JMAudioInterface* owner = nullptr; // told when the sound ends; not owned
  uint64_t startOrder = 0; // which playing sound is the oldest
};

} // namespace zelo
