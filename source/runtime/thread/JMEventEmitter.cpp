/*
 * Keeps one listener list per event id; emit copies the list under the lock, then runs or posts
 * its listeners in the order they were registered.
 */
#include "JMEventEmitter.h"

#include "JMWorkerThread.h"

#include <cstdio>

namespace zelo {

JMEventEmitter::JMEventEmitter(int slotCount) { setSlotCount(slotCount); }

JMEventEmitter::~JMEventEmitter() = default;

void JMEventEmitter::setSlotCount(int slotCount) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A negative count gives no slots, so every id is then refused. Shrinking drops the listeners of
  // the removed ids.
  m_slots.resize(slotCount > 0 ? static_cast<size_t>(slotCount) : 0);
}

void JMEventEmitter::on(int eventId, Listener listener, JMWorkerThread* thread) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (eventId < 0 || static_cast<size_t>(eventId) >= m_slots.size()) {
    fputs("监听错误的对象\n", stdout);
    fflush(stdout);
    throw -1;
  }
  m_slots[eventId].emplace_back(std::move(listener), thread);
}

bool JMEventEmitter::emit(std::shared_ptr<JMEventBase> event) {
  int eventId = event ? event->m_eventId : -1;
  std::vector<Registration> listeners;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (eventId < 0 || static_cast<size_t>(eventId) >= m_slots.size()) throw -1;
    // Works on a copy, so a listener added during this emit is first called by the next one.
    listeners = m_slots[eventId];
  }
  for (const Registration& registration : listeners) {
    if (registration.second) {
      // The task holds its own listener and a share of the event, so both outlast this call.
      Listener listener = registration.first;
      registration.second->post([listener, event] { listener(event); });
    } else {
      registration.first(event);
    }
  }
  return !listeners.empty();
}

} // namespace zelo
