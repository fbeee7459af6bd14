/*
 * filter takes one record at a time through scaled, track and send. track keeps finger positions
 * in m_slots, and its answer decides whether send builds an event for the sink. The slots outlive
 * a call, since a move is judged against what earlier records left there.
 */
#include "JMTouchFilter.h"

#include "JSInput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zelo {

namespace {

// Truncates and clamps to the int range before the cast, which would be undefined outside it: 101
// at ratio 0.5 gives 50, and -3 gives 0.
int scaled(int32_t value, float ratio) {
  double v = std::trunc(static_cast<double>(value) * ratio);
  if (v < 0) return 0;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

} // namespace

JMTouchFilter::JMTouchFilter()
    : m_sink([](const inputEvent& e) { return JSInput::getInstance()->onInputEvent(e); }) {}

JMTouchFilter::JMTouchFilter(Sink sink) : m_sink(std::move(sink)) {}

void JMTouchFilter::filter(const JMRawTouches& record, int yOffset, float ratio, int32_t mouseId) {
  int count = record.count < 0 ? 0 : (record.count > kSlots ? kSlots : record.count);
  for (int i = 0; i < count; ++i) {
    int id = record.ids[i];
    int x = scaled(record.xs[i], ratio);
    int y = scaled(record.ys[i], ratio);
    if (!track(record.action, id, x, y)) continue;
    // The slots keep the raw id and the y before yOffset; only the event gets id 0 for ids above
    // 10 and the shifted y.
    send(record.action, id <= 10 ? id : 0, x, y + yOffset, mouseId >= 0 && id == mouseId);
  }
}

bool JMTouchFilter::track(int action, int id, int x, int y) {
  switch (action) {
  case 0:
  case 5:
    // With all ten slots taken the touch is still sent, but its later moves find no slot and pass
    // unfiltered.
    for (auto& slot : m_slots) {
      if (slot.id != -1) continue;
      slot = MyTouchPt{id, 1, x, y};
      break;
    }
    return true;
  case 1:
    for (auto& slot : m_slots) {
      slot.id = -1;
      slot.x = 0;
      slot.y = 0;
    }
    return true;
  case 2:
    return trackMove(id, x, y);
  case 6:
    for (auto& slot : m_slots) {
      if (slot.id == id) slot = MyTouchPt{};
    }
    return true;
  default:
    return true;
  }
}

bool JMTouchFilter::trackMove(int id, int x, int y) {
  for (auto& slot : m_slots) {
    if (slot.id == -1 || slot.id != id) continue;
    if (slot.x == x && slot.y == y) return false;
    if (slot.state == 2) {
      slot.x = x;
      slot.y = y;
      return true;
    }
    if (slot.state == 1) {
      // The slot keeps the down point while moves are held back, so slow drift adds up: from x
      // 100, 110 is held and 111 passes.
      if (std::abs(x - slot.x) <= m_threshold && std::abs(y - slot.y) <= m_threshold) return false;
      slot.state = 2;
      slot.x = x;
      slot.y = y;
      return true;
    }
    return true;
  }
  return true;
}

void JMTouchFilter::send(int action, int id, int x, int y, bool mouse) {
  const char* name = nullptr;
  int type = 0;
  switch (action) {
  case 0: name = "touchstart"; type = 1; break;
  case 1: name = "touchend"; type = 3; break;
  case 2: name = "touchmove"; type = 2; break;
  case 5: name = "touchstart"; type = 4; break;
  case 6: name = "touchend"; type = 5; break;
  default: return;
  }
  inputEvent event{};
  strncpy(event.name, name, sizeof event.name - 1);
  event.type = type;
  event.x = x;
  event.y = y;
  event.touchId = id;
  event.action = action;
  event.value1 = mouse ? 1 : 0;
  if (m_sink) m_sink(event);
}

} // namespace zelo
