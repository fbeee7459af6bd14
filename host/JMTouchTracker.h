#pragma once
// Turns the window's touch callbacks into the engine's touch records. Each
// finger keeps one of 10 slots while it is down; the slot index is its id
// for the engine. Every callback hands over the event's complete touch set
// (every finger down, with its phase), not just the finger that changed.
//
// Thread: main.
#include "JMInputEvents.h"

#include <cstdint>
#include <vector>

namespace zelo {

class JMTouchTracker {
public:
  static constexpr int kSlots = 10;
  enum Phase { kBegan, kMoved, kStationary, kEnded, kCancelled };
  struct Touch {
    uint64_t key; // stable for one finger while it is down
    int32_t x, y; // points in the game view
    Phase phase;
  };

  std::vector<JMRawTouches> began(const std::vector<Touch>& touches);
  std::vector<JMRawTouches> moved(const std::vector<Touch>& touches);
  // The touches whose phase is kEnded end.
  std::vector<JMRawTouches> ended(const std::vector<Touch>& touches);
  // Every touch of the set ends, whatever its phase.
  std::vector<JMRawTouches> cancelled(const std::vector<Touch>& touches);
  int count() const { return m_count; }
  bool tracks(uint64_t key) const { return find(key) != -1; }
  // The engine's id of a finger down, -1 for one that is not.
  int32_t idOf(uint64_t key) const { return find(key); }

private:
  int add(uint64_t key);
  int remove(uint64_t key);
  int find(uint64_t key) const;
  std::vector<JMRawTouches> end(const std::vector<Touch>& touches, bool anyPhase);

  uint64_t m_keys[kSlots] = {};
  bool m_used[kSlots] = {};
  int m_count = 0;
};

} // namespace zelo
