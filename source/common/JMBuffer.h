#pragma once
// A view of a byte block that may own it. Passed by reference; no locking.
//
//   word: bits 0-28 length, bit 29 charged, bit 30 reserved, bit 31 owns
//
// A charged block's length is held on the memory budget (JMMemoryBudget)
// until the block is freed, here or by the last holder of takeShared's block.
#include <cstdint>
#include <memory>

namespace zelo {

class JMBuffer {
public:
  static constexpr int32_t kMaxLength = (1 << 29) - 1;

  JMBuffer() = default;
  ~JMBuffer();
  JMBuffer(const JMBuffer&) = delete;
  JMBuffer& operator=(const JMBuffer&) = delete;

  // Stores data and length without freeing an earlier owned block; a length
  // outside 0..kMaxLength is stored as 0. The new block is not charged.
  void setData(void* data, int32_t length, bool own);
  // Replaces any owned block with a new one of length bytes. False (buffer
  // unchanged) when length is outside 0..kMaxLength or allocation fails.
  bool create(int64_t length);
  // Length 0; an owned block is freed, a borrowed pointer is kept.
  void clear();
  // The bytes as a block the caller shares from now on: an owned block
  // itself, never copied, or a copy of a borrowed one. Null when there are
  // no bytes or no memory. The buffer is left empty.
  std::shared_ptr<unsigned char[]> takeShared();

  unsigned char* data() const { return m_data; }
  char* chars() const { return reinterpret_cast<char*>(m_data); }
  int32_t length() const;
  bool owns() const { return m_owns != 0; }
  // Marks an owned block whose length the caller has reserved on the memory
  // budget: the budget gets it back when the block is freed.
  void setCharged() { m_charged = m_owns; }
  bool charged() const { return m_charged != 0; }
  bool reserved() const { return m_reserved != 0; }
  void setReserved(bool on) { m_reserved = on ? 1 : 0; }

private:
  void freeOwned();
  void setLength(int32_t length);

  unsigned char* m_data = nullptr;
  uint32_t m_length : 29 = 0;
  uint32_t m_charged : 1 = 0;
  uint32_t m_reserved : 1 = 0;
  uint32_t m_owns : 1 = 0;
};

static_assert(sizeof(JMBuffer) == 16, "data pointer and one packed word");

} // namespace zelo
