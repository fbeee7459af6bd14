/*
 * Grows, fills, trims and swaps the byte stream. An append first secures room through ensure,
 * which calls expand only for the shortfall; expand picks the new size and reallocate moves the
 * bytes. A refused growth leaves the block and the written count as they were.
 */
#include "JMCommandBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zelo {

JMCommandBuffer::JMCommandBuffer(uint32_t initialSize, uint32_t growthStep)
    : m_growthStep(growthStep) {
  if (initialSize != 0) expand(initialSize);
}

JMCommandBuffer::~JMCommandBuffer() {
  if (m_owns && m_data) delete[] m_data;
  m_data = nullptr;
}

bool JMCommandBuffer::expand(int64_t n) {
  if (n <= 0) return true;
  // Summed in 64 bits, so the total cannot wrap before it meets the kMaxCapacity check.
  uint64_t size = static_cast<uint64_t>(m_capacity) + static_cast<uint64_t>(n) + m_growthStep;
  if (size > kMaxCapacity) return false;
  // Large streams double, so a frame of many uploads is not copied again at
  // each one.
  if (m_capacity >= kKeptCapacity / 8) size = std::max<uint64_t>(size, std::min<uint64_t>(2ull * m_capacity, kMaxCapacity));
  return reallocate(static_cast<uint32_t>(size), m_capacity);
}

// The new block is charged beside the old one while both are held.
bool JMCommandBuffer::reallocate(uint32_t size, uint32_t keep) {
  JMMemoryReservation charge(size);
  if (!charge.ok()) return false;
  unsigned char* block = new (std::nothrow) unsigned char[size];
  if (!block) return false;
  if (m_data) {
    std::memcpy(block, m_data, std::min(keep, size));
    // A block the buffer does not own is copied from but left to its owner.
    if (m_owns) delete[] m_data;
  }
  m_data = block;
  m_capacity = size;
  m_owns = true;
  m_changed = true;
  m_charge = std::move(charge);
  return true;
}

void JMCommandBuffer::trim(uint32_t size) {
  // Needs a rewound buffer: nothing is kept in the move, so unread bytes would be lost.
  if (m_written != 0 || !m_owns || m_capacity <= kKeptCapacity || size >= m_capacity) return;
  reallocate(size, 0);
}

unsigned char* JMCommandBuffer::append(const void* source, uint32_t length) {
  if (!source) return nullptr;
  // Rounds up to a multiple of four: 5 bytes take 8, the last three zeroed below.
  uint64_t padded = m_align ? (static_cast<uint64_t>(length) + 3) & ~uint64_t{3} : length;
  if (!ensure(padded)) return nullptr;
  unsigned char* at = m_data + m_written;
  std::memcpy(at, source, length);
  if (padded > length) std::memset(at + length, 0, padded - length);
  m_written += static_cast<uint32_t>(padded);
  m_changed = true;
  // Points into the current block, so a later growth leaves it dangling.
  return at;
}

void JMCommandBuffer::swap(JMCommandBuffer& other) {
  std::swap(m_data, other.m_data);
  std::swap(m_capacity, other.m_capacity);
  std::swap(m_written, other.m_written);
  std::swap(m_readPos, other.m_readPos);
  std::swap(m_growthStep, other.m_growthStep);
  std::swap(m_changed, other.m_changed);
  std::swap(m_owns, other.m_owns);
  std::swap(m_align, other.m_align);
  // The charge travels with its block, so each buffer still holds the reservation for the memory
  // it frees.
  std::swap(m_charge, other.m_charge);
}

} // namespace zelo
