#include "JMGpuMemoryLedger.h"

#include "JMMemoryBudget.h"

namespace zelo {

JMGpuMemoryLedger::~JMGpuMemoryLedger() { dropAll(); }

uint64_t JMGpuMemoryLedger::objectKey(Kind kind, GLuint name) {
  return (static_cast<uint64_t>(kind) << 32) | name;
}

bool JMGpuMemoryLedger::charge(Kind kind, GLuint name, uint32_t part, uint64_t bytes) {
  auto& parts = m_objects[objectKey(kind, name)];
  uint64_t& held = parts[part];
  JMMemoryBudget& budget = JMMemoryBudget::instance();
  if (bytes > held) {
    if (!budget.reserve(bytes - held)) {
      if (held == 0) parts.erase(part);
      return false;
    }
  } else {
    budget.release(held - bytes);
  }
  held = bytes;
  return true;
}

void JMGpuMemoryLedger::drop(Kind kind, GLuint name) {
  auto found = m_objects.find(objectKey(kind, name));
  if (found == m_objects.end()) return;
  uint64_t total = 0;
  for (const auto& [part, bytes] : found->second) total += bytes;
  JMMemoryBudget::instance().release(total);
  m_objects.erase(found);
}

void JMGpuMemoryLedger::dropAll() {
  uint64_t total = 0;
  for (const auto& [key, parts] : m_objects) {
    for (const auto& [part, bytes] : parts) total += bytes;
  }
  JMMemoryBudget::instance().release(total);
  m_objects.clear();
}

} // namespace zelo
