#pragma once
// One entry of the sound-effect source pool. Entries are allocated one by
// one, so a pointer to an entry stays valid while the pool grows.
//
// The script thread decides what each entry plays; the OpenAL work runs in
// order on the sound thread, which owns the fields marked so.
#include <atomic>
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
  uint64_t play = 0;    // counts the plays: news of an earlier one is stale
  // The play head, as a page reads it: at offset seconds into the sound when
  // the sound thread last started, moved or re-timed the source (anchor, in
  // steady-clock nanoseconds), going on at rate from there, wrapping when it
  // loops, up to length.
  double offset = 0;
  float rate = 1.0f;
  bool loop = false;
  double length = 0;
  std::atomic<int64_t> anchor{0};
  // Head changes posted and not yet done: the head is at offset.
  std::atomic<int> placing{0};
  // The gain, rate and looping last asked for. A start the sound thread
  // makes after a change was asked takes them, so the mixer never plays a
  // stretch of the sound as it was before the change.
  std::atomic<float> askedGain{1.0f};
  std::atomic<float> askedRate{1.0f};
  std::atomic<bool> askedLoop{false};

  // The sound thread's: a play it started and has not yet found stopped,
  // and a buffer of the entry's own that it deletes once detached.
  bool sounding = false;
  uint64_t soundingPlay = 0;
  uint32_t ownBuffer = 0;
};

} // namespace zelo
