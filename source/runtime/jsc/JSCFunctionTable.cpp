/*
 * Inserts by linear probing; the size stays a power of two so the mask can wrap the index.
 */
#include "JSCFunctionTable.h"

#include <utility>

namespace zelo {

void JSCFunctionTable::set(JSObjectRef function, std::unique_ptr<IJSCFunction> adapter) {
  if (!function) return;
  // Keeps half the slots free, so a probe always ends: 64 slots hold 32 entries, and the 33rd
  // doubles them.
  if ((m_count + 1) * 2 > m_slots.size()) grow();
  size_t mask = m_slots.size() - 1;
  for (size_t i = indexOf(function) & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (slot.function == function) {
      slot.adapter = std::move(adapter);
      return;
    }
    if (!slot.function) {
      slot.function = function;
      slot.adapter = std::move(adapter);
      ++m_count;
      return;
    }
  }
}

void JSCFunctionTable::grow() {
  std::vector<Slot> old = std::move(m_slots);
  m_slots = std::vector<Slot>(old.empty() ? 64 : old.size() * 2);
  // set() counts each moved entry again.
  m_count = 0;
  for (Slot& slot : old) {
    if (slot.function) set(slot.function, std::move(slot.adapter));
  }
}

void JSCFunctionTable::clear() {
  m_slots.clear();
  m_count = 0;
}

} // namespace zelo
