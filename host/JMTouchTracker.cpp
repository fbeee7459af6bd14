/*
 * Keeps a table of the fingers that are down, ten slots found by key, and turns each callback into
 * records for the engine. began() fills slots through add(), moved() only looks them up, and
 * ended() and cancelled() both go through end(), which frees them through remove(). m_count
 * decides which action code a touch gets: the first finger down and the last one up have codes of
 * their own, 0 and 1, while further fingers get 5 and 6.
 */
#include "JMTouchTracker.h"

#include "JMLog.h"

#include <algorithm>
#include <iterator>

namespace zelo {

namespace {

JMRawTouches emptyRecord(int32_t action) {
  JMRawTouches record{};
  record.action = action;
  std::fill(std::begin(record.ids), std::end(record.ids), -1);
  std::fill(std::begin(record.xs), std::end(record.xs), -100);
  std::fill(std::begin(record.ys), std::end(record.ys), -100);
  return record;
}

void append(JMRawTouches& record, int32_t id, int32_t x, int32_t y) {
  if (record.count >= JMTouchTracker::kSlots) {
    JM_LOG_WARN("can't support touch num > %d", JMTouchTracker::kSlots);
    return;
  }
  record.ids[record.count] = id;
  record.xs[record.count] = x;
  record.ys[record.count] = y;
  ++record.count;
}

} // namespace

int JMTouchTracker::add(uint64_t key) {
  if (m_count >= kSlots) {
    JM_LOG_WARN("can't support touch num > %d", kSlots);
    return -1;
  }
  // The lowest free slot is taken, so ids are reused: with slots 0 and 1 in use, lifting 0 gives
  // the next finger id 0 again.
  for (int i = 0; i < kSlots; ++i) {
    if (m_used[i]) continue;
    m_used[i] = true;
    m_keys[i] = key;
    ++m_count;
    return i;
  }
  return -1;
}

// A touch that is in no slot means the table went out of step with the
// window; it starts again empty.
int JMTouchTracker::remove(uint64_t key) {
  if (m_count == 0) return -1;
  int slot = find(key);
  if (slot == -1) {
    std::fill(std::begin(m_used), std::end(m_used), false);
    m_count = 0;
    return -1;
  }
  m_used[slot] = false;
  --m_count;
  return slot;
}

int JMTouchTracker::find(uint64_t key) const {
  for (int i = 0; i < kSlots; ++i)
    if (m_used[i] && m_keys[i] == key) return i;
  return -1;
}

std::vector<JMRawTouches> JMTouchTracker::began(const std::vector<Touch>& touches) {
  if (m_count < 1) {
    // Two fingers landing together on an empty table make two records: slot 0 with action 0, then
    // slot 1 with action 5.
    JMRawTouches first = emptyRecord(0), further = emptyRecord(5);
    bool firstFilled = false;
    for (const Touch& touch : touches) {
      int slot = add(touch.key);
      if (slot == -1) continue;
      if (!firstFilled) append(first, slot, touch.x, touch.y);
      else append(further, slot, touch.x, touch.y);
      firstFilled = true;
    }
    first.count = 1;
    std::vector<JMRawTouches> records{first};
    if (further.count > 0) records.push_back(further);
    return records;
  }
  JMRawTouches record = emptyRecord(5);
  for (const Touch& touch : touches) {
    // The set also holds fingers already down; adding them again would take a second slot for the
    // same key.
    if (find(touch.key) != -1) continue;
    int slot = add(touch.key);
    if (slot != -1) append(record, slot, touch.x, touch.y);
  }
  return {record};
}

std::vector<JMRawTouches> JMTouchTracker::moved(const std::vector<Touch>& touches) {
  JMRawTouches record = emptyRecord(2);
  for (size_t i = 0; i < touches.size() && i < kSlots; ++i)
    append(record, find(touches[i].key), touches[i].x, touches[i].y);
  return {record};
}

std::vector<JMRawTouches> JMTouchTracker::ended(const std::vector<Touch>& touches) {
  return end(touches, false);
}

std::vector<JMRawTouches> JMTouchTracker::cancelled(const std::vector<Touch>& touches) {
  return end(touches, true);
}

std::vector<JMRawTouches> JMTouchTracker::end(const std::vector<Touch>& touches, bool anyPhase) {
  JMRawTouches some = emptyRecord(6), last = emptyRecord(1);
  last.count = 1;
  for (const Touch& touch : touches) {
    if (!anyPhase && touch.phase != kEnded) continue;
    int slot = remove(touch.key);
    if (slot == -1) {
      JM_LOG_WARN("Can't find this touch pointer！！");
      continue;
    }
    // m_count is already lowered here. With two fingers down that both end, the first leaves 1 and
    // goes into some, the second leaves 0 and goes into last, and the engine gets action 6 before
    // action 1.
    if (m_count > 0) {
      append(some, slot, touch.x, touch.y);
    } else {
      last.ids[0] = slot;
      last.xs[0] = touch.x;
      last.ys[0] = touch.y;
      break;
    }
  }
  std::vector<JMRawTouches> records;
  if (some.count > 0) records.push_back(some);
  if (m_count == 0) records.push_back(last);
  return records;
}

} // namespace zelo
