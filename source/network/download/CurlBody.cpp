#include "CurlBody.h"

#include "JMMemoryBudget.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zelo {

CurlBody::~CurlBody() {
  delete[] m_data;
  if (m_charged > 0) JMMemoryBudget::instance().release(m_charged);
}

void CurlBody::releaseCharge() {
  uint64_t held = m_data ? static_cast<uint64_t>(m_capacity) : 0;
  if (m_charged > held) JMMemoryBudget::instance().release(m_charged - held);
  m_charged = held;
}

bool CurlBody::grow(int64_t needed, int64_t limit) {
  limit = std::min<int64_t>(limit, JMBuffer::kMaxLength);
  if (needed > limit) return false;
  if (needed <= m_capacity) return true;
  int64_t capacity = m_capacity > 0 ? m_capacity : kInitialCapacity;
  while (capacity < needed) capacity *= 2;
  if (capacity > limit) capacity = limit;
  // A body arriving within its announced length never takes more room.
  if (needed <= m_announced && capacity > m_announced) capacity = m_announced;
  if (reallocate(capacity)) return true;
  // Doubling may pass what the budget has left where the body itself fits:
  // one last step takes all that is left.
  const JMMemoryBudget& budget = JMMemoryBudget::instance();
  uint64_t room = budget.limit() > budget.used() ? budget.limit() - budget.used() : 0;
  uint64_t held = m_data ? static_cast<uint64_t>(m_capacity) : 0;
  uint64_t spare = m_charged > held ? m_charged - held : 0;
  int64_t most = static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(capacity), spare + room));
  return most >= needed && reallocate(most);
}

bool CurlBody::reallocate(int64_t capacity) {
  // While the bytes move, the old block and the new one are both held: the
  // new one is charged whole, the old one's charge goes with it.
  auto bytes = static_cast<uint64_t>(capacity);
  uint64_t old = m_data ? static_cast<uint64_t>(m_capacity) : 0;
  uint64_t spare = m_charged > old ? m_charged - old : 0;
  uint64_t more = bytes > spare ? bytes - spare : 0;
  if (more > 0 && !JMMemoryBudget::instance().reserve(more)) return false;
  m_charged += more;
  // JMBuffer releases owned blocks with delete[], so no realloc here.
  unsigned char* block = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)];
  if (!block) {
    releaseCharge();
    return false;
  }
  if (m_length > 0) std::memcpy(block, m_data, static_cast<size_t>(m_length));
  delete[] m_data;
  m_data = block;
  m_capacity = capacity;
  releaseCharge();
  return true;
}

bool CurlBody::append(const void* bytes, size_t count, int64_t limit) {
  if (count == 0) return true;
  int64_t needed = m_length + static_cast<int64_t>(count);
  if (!grow(needed, limit)) return false;
  std::memcpy(m_data + m_length, bytes, count);
  m_length = needed;
  return true;
}

bool CurlBody::reserve(int64_t expected) {
  if (expected > JMBuffer::kMaxLength) return true;
  m_announced = expected;
  int64_t first = std::min(expected, kAnnouncedAtOnce);
  return first <= m_capacity || reallocate(first);
}

void CurlBody::assign(const void* bytes, size_t count) {
  rewind();
  append(bytes, count);
}

void CurlBody::handOver(JMBuffer& out) {
  out.clear();
  if (m_length > 0) {
    // The bytes' charge goes with them until their last holder frees them;
    // the storage always covers them, so its charge does too.
    out.setData(m_data, static_cast<int32_t>(m_length), true);
    out.setCharged();
    JMMemoryBudget::instance().release(m_charged - static_cast<uint64_t>(m_length));
    m_charged = 0;
  } else {
    delete[] m_data;
  }
  m_data = nullptr;
  m_length = 0;
  m_capacity = 0;
  m_announced = 0;
}

} // namespace zelo
