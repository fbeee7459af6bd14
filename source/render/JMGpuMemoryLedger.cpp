/*
 * Two maps work as a pair: kind and name lead to a serial while the object is live, and the serial
 * leads to its parts and holds. charge() moves the process budget by the difference in size only.
 * drop() and letGo() may come in either order, and the later of the two gives the bytes back
 * through release().
 */
#include "JMGpuMemoryLedger.h"

#include "JMMemoryBudget.h"

namespace zelo {

JMGpuMemoryLedger::~JMGpuMemoryLedger() { dropAll(); }

uint64_t JMGpuMemoryLedger::objectKey(Kind kind, GLuint name) {
  // The kind sits above the 32 bits of the name, so texture 5 has key 0x100000005 and buffer 5 has
  // 0x300000005.
  return (static_cast<uint64_t>(kind) << 32) | name;
}

uint64_t JMGpuMemoryLedger::liveSerial(Kind kind, GLuint name) {
  auto [entry, added] = m_live.try_emplace(objectKey(kind, name), m_nextSerial);
  if (added) m_objects[m_nextSerial++];
  return entry->second;
}

uint64_t JMGpuMemoryLedger::serialOf(Kind kind, GLuint name) const {
  auto found = m_live.find(objectKey(kind, name));
  return found == m_live.end() ? 0 : found->second;
}

bool JMGpuMemoryLedger::charge(Kind kind, GLuint name, uint32_t part, uint64_t bytes) {
  auto& parts = m_objects[liveSerial(kind, name)].parts;
  uint64_t& held = parts[part];
  JMMemoryBudget& budget = JMMemoryBudget::instance();
  if (bytes > held) {
    if (!budget.reserve(bytes - held)) {
      // The lookup above made an empty entry for a new part; it goes again when the budget refuses
      // it.
      if (held == 0) parts.erase(part);
      return false;
    }
  } else {
    budget.release(held - bytes);
  }
  held = bytes;
  return true;
}

uint64_t JMGpuMemoryLedger::partBytes(Kind kind, GLuint name, uint32_t part) const {
  auto object = m_objects.find(serialOf(kind, name));
  if (object == m_objects.end()) return 0;
  auto found = object->second.parts.find(part);
  return found == object->second.parts.end() ? 0 : found->second;
}

void JMGpuMemoryLedger::release(uint64_t serial) {
  auto found = m_objects.find(serial);
  if (found == m_objects.end()) return;
  uint64_t total = 0;
  for (const auto& [part, bytes] : found->second.parts) total += bytes;
  JMMemoryBudget::instance().release(total);
  m_objects.erase(found);
}

void JMGpuMemoryLedger::drop(Kind kind, GLuint name) {
  auto live = m_live.find(objectKey(kind, name));
  if (live == m_live.end()) return;
  uint64_t serial = live->second;
  // The name is freed first, so a new object that GL gives the same name gets a serial of its own
  // while holders keep the old one.
  m_live.erase(live);
  Object& object = m_objects[serial];
  if (object.holds == 0) release(serial);
  else object.deleted = true;
}

uint64_t JMGpuMemoryLedger::hold(Kind kind, GLuint name) {
  if (name == 0) return 0;
  uint64_t serial = liveSerial(kind, name);
  ++m_objects[serial].holds;
  return serial;
}

void JMGpuMemoryLedger::letGo(uint64_t serial) {
  auto found = m_objects.find(serial);
  if (found == m_objects.end() || found->second.holds == 0) return;
  if (--found->second.holds == 0 && found->second.deleted) release(serial);
}

void JMGpuMemoryLedger::dropAll() {
  uint64_t total = 0;
  for (const auto& [serial, object] : m_objects) {
    for (const auto& [part, bytes] : object.parts) total += bytes;
  }
  JMMemoryBudget::instance().release(total);
  m_objects.clear();
  m_live.clear();
}

} // namespace zelo
