#pragma once
// Turns the host's raw touch records into touch events: keeps the ten
// active touches, scales their coordinates and holds back the small moves
// of a fresh touch. Thread: main (the host's touch handling).
#include "JMInputEvents.h"

#include <functional>

namespace zelo {

struct MyTouchPt {
  int32_t id = -1;
  int32_t state = 0; // 0 free, 1 down, 2 moving
  int32_t x = 0;
  int32_t y = 0;
};

class JMTouchFilter {
public:
  static constexpr int kSlots = 10;
  // Where the events go; JSInput::onInputEvent unless a test replaces it.
  using Sink = std::function<bool(const inputEvent&)>;

  JMTouchFilter();
  explicit JMTouchFilter(Sink sink);

  // mouseId: the id of the window's mouse finger in the record, -1 when it
  // has none; its events are marked as the mouse's.
  void filter(const JMRawTouches& record, int yOffset, float ratio, int32_t mouseId = -1);
  const MyTouchPt& slot(int i) const { return m_slots[i]; }

private:
  // False when the event is held back.
  bool track(int action, int id, int x, int y);
  bool trackMove(int id, int x, int y);
  void send(int action, int id, int x, int y, bool mouse);

  int32_t m_threshold = 10;
  MyTouchPt m_slots[kSlots];
  Sink m_sink;
};

} // namespace zelo
