/*
 * Keeps a block's pointer, length, ownership and charge in step as it is stored, replaced, handed
 * over or freed. Freeing funnels through freeOwned, which hands a charged block's length back to
 * the budget, so the length may change only after it has run.
 */
#include "JMBuffer.h"

#include "JMMemoryBudget.h"

#include <cstring>
#include <new>

namespace zelo {

JMBuffer::~JMBuffer() { freeOwned(); }

int32_t JMBuffer::length() const { return static_cast<int32_t>(m_length); }

void JMBuffer::setLength(int32_t length) { m_length = static_cast<uint32_t>(length) & kMaxLength; }

void JMBuffer::setData(void* data, int32_t length, bool own) {
  m_data = static_cast<unsigned char*>(data);
  setLength(length < 0 || length > kMaxLength ? 0 : length);
  m_owns = own ? 1 : 0;
  m_charged = 0;
}

bool JMBuffer::create(int64_t length) {
  if (length < 0 || length > kMaxLength) return false;
  unsigned char* block = new (std::nothrow) unsigned char[length > 0 ? length : 1];
  if (!block) return false;
  // The new block already exists here, so a failed allocation has left the old one intact.
  freeOwned();
  m_data = block;
  setLength(static_cast<int32_t>(length));
  m_owns = 1;
  return true;
}

std::shared_ptr<unsigned char[]> JMBuffer::takeShared() {
  std::shared_ptr<unsigned char[]> block;
  int32_t n = length();
  if (m_data && n > 0) {
    if (m_owns && m_charged) {
      // The deleter carries the length itself, since the last holder may outlive this buffer.
      block.reset(m_data, [n](unsigned char* bytes) {
        delete[] bytes;
        JMMemoryBudget::instance().release(static_cast<uint64_t>(n));
      });
      // With ownership gone, clear() below resets the length without freeing the block just handed
      // over.
      m_owns = 0;
      m_charged = 0;
    } else if (m_owns) {
      block.reset(m_data);
      m_owns = 0;
    } else if (unsigned char* copy = new (std::nothrow) unsigned char[n]) {
      std::memcpy(copy, m_data, static_cast<size_t>(n));
      block.reset(copy);
    }
  }
  clear();
  m_data = nullptr;
  return block;
}

void JMBuffer::clear() {
  if (m_owns) freeOwned();
  setLength(0);
}

void JMBuffer::freeOwned() {
  if (m_owns && m_data) delete[] m_data;
  if (m_owns && m_charged) JMMemoryBudget::instance().release(static_cast<uint64_t>(length()));
  m_charged = 0;
  if (m_owns) m_data = nullptr;
  m_owns = 0;
}

} // namespace zelo
