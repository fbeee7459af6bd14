#pragma once
// Growable byte stream: the script thread appends 32-bit words, pointers
// and byte blocks; the render thread reads them back. One thread at a time
// uses a buffer; the frame hand-over decides which. No locking.
//
// A stream holds copies of what the game uploads, so its block is charged
// to the memory budget while held: growth past the budget is refused like
// growth past kMaxCapacity.
#include "JMMemoryBudget.h"

#include <cstdint>
#include <cstring>

namespace zelo {

class JMCommandBuffer {
public:
  // Largest block a buffer may hold; growth past it is refused.
  static constexpr uint32_t kMaxCapacity = 1u << 30;
  // An empty buffer trimmed keeps at most this much of a frame's growth.
  static constexpr uint32_t kKeptCapacity = 8u << 20;

  JMCommandBuffer(uint32_t initialSize = 0, uint32_t growthStep = 0);
  ~JMCommandBuffer();
  JMCommandBuffer(const JMCommandBuffer&) = delete;
  JMCommandBuffer& operator=(const JMCommandBuffer&) = delete;

  // Grows by n + growth step bytes when n > 0, keeping the whole old block.
  // False when the result would pass kMaxCapacity or allocation fails.
  bool expand(int64_t n);

  bool appendInt32(int32_t value) {
    if (!ensure(4)) return false;
    std::memcpy(m_data + m_written, &value, 4); // little-endian hosts only
    m_written += 4;
    m_changed = true;
    return true;
  }

  bool appendPointer(const void* pointer) {
    if (!ensure(sizeof pointer)) return false;
    std::memcpy(m_data + m_written, &pointer, sizeof pointer);
    m_written += sizeof pointer;
    m_changed = true;
    return true;
  }

  // Appends length bytes, padded to 4 when align is set; returns where they
  // landed, or null for a null source or a refused growth.
  unsigned char* append(const void* source, uint32_t length);

  void rewind() {
    m_written = 0;
    m_readPos = 0;
  }
  // An empty buffer grown past kKeptCapacity by one large frame goes back
  // to size bytes, so what a loading frame uploaded is not held for good.
  void trim(uint32_t size);

  unsigned char* data() const { return m_data; }
  uint32_t capacity() const { return m_capacity; }
  uint32_t written() const { return m_written; }
  uint32_t readPos() const { return m_readPos; }
  void setReadPos(uint32_t pos) { m_readPos = pos <= m_written ? pos : m_written; }
  uint32_t growthStep() const { return m_growthStep; }
  bool changed() const { return m_changed; }
  void setChanged(bool changed) { m_changed = changed; }
  bool owns() const { return m_owns; }
  void setOwns(bool owns) { m_owns = owns; }
  bool align() const { return m_align; }
  void setAlign(bool align) { m_align = align; }

  // Exchanges the contents of two buffers (the frame hand-over's swap).
  void swap(JMCommandBuffer& other);

private:
  bool reallocate(uint32_t size, uint32_t keep);
  bool ensure(uint64_t size) {
    uint64_t need = static_cast<uint64_t>(m_written) + size;
    return need <= m_capacity || expand(static_cast<int64_t>(need - m_capacity));
  }

  unsigned char* m_data = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_written = 0;
  uint32_t m_readPos = 0;
  uint32_t m_growthStep = 0;
  bool m_changed = true;
  bool m_owns = true;
  bool m_align = true;
  JMMemoryReservation m_charge;
};

} // namespace zelo
