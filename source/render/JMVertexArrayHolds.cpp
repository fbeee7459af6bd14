/*
 * Mirrors vertex array bindings as ledger serials, one slot per attribute and one for the index
 * buffer. Slot changes go through replace, and an array's entry appears when its first binding is
 * recorded.
 */
#include "JMVertexArrayHolds.h"

namespace zelo {

void JMVertexArrayHolds::replace(uint64_t& slot, GLuint buffer) {
  uint64_t previous = slot;
  // The new hold is taken first, so setting the same buffer again never leaves it without one.
  slot = m_ledger.hold(JMGpuMemoryLedger::Kind::buffer, buffer);
  m_ledger.letGo(previous);
}

void JMVertexArrayHolds::pointer(GLuint index, GLuint buffer) {
  if (index < kMaxAttribs) replace(m_arrays[m_current].attribs[index], buffer);
}

void JMVertexArrayHolds::elements(GLuint buffer) { replace(m_arrays[m_current].elements, buffer); }

void JMVertexArrayHolds::bufferDeleted(GLuint buffer) {
  uint64_t serial = m_ledger.serialOf(JMGpuMemoryLedger::Kind::buffer, buffer);
  auto found = m_arrays.find(m_current);
  // Empty slots hold 0, so a serial of 0 would match them all.
  if (serial == 0 || found == m_arrays.end()) return;
  Holds& holds = found->second;
  for (uint64_t& slot : holds.attribs) {
    if (slot == serial) replace(slot, 0);
  }
  if (holds.elements == serial) replace(holds.elements, 0);
}

void JMVertexArrayHolds::vertexArrayDeleted(GLuint name) {
  auto found = m_arrays.find(name);
  if (found != m_arrays.end()) {
    Holds holds = found->second;
    m_arrays.erase(found);
    for (uint64_t serial : holds.attribs) m_ledger.letGo(serial);
    m_ledger.letGo(holds.elements);
  }
  // GL falls back to the default array when the bound one goes.
  if (m_current == name) m_current = 0;
}

void JMVertexArrayHolds::reset() {
  m_arrays.clear();
  m_current = 0;
}

} // namespace zelo
