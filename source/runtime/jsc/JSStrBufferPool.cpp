/*
 * Lends buffers in stack order: take() advances m_inUse, and rewindTo() only lowers it, freeing
 * nothing.
 */
#include "JSStrBufferPool.h"

namespace zelo {

JSStrBufferPool::~JSStrBufferPool() {
  for (Entry& entry : m_entries) delete[] entry.buffer;
}

char* JSStrBufferPool::take(size_t size) {
  if (m_inUse == m_entries.size()) m_entries.emplace_back();
  Entry& entry = m_entries[m_inUse++];
  // With 100 bytes held, asking for 80 reuses them, 200 replaces them.
  if (entry.buffer && entry.size >= size && entry.size <= kReuseLimit) return entry.buffer;
  delete[] entry.buffer;
  entry.buffer = new char[size + 1];
  entry.size = size;
  return entry.buffer;
}

void JSStrBufferPool::rewindTo(uint32_t mark) {
  if (mark < m_inUse) m_inUse = mark;
}

} // namespace zelo
