#pragma once
// Reusable UTF-8 buffers for texts converted from script during one native
// call. A call marks the pool on entry and rewinds to its mark on exit, so a
// native routine that calls back into script (which calls native code again)
// keeps its own texts intact. Buffers up to 1024 bytes are kept for reuse;
// a larger one serves one text only.
// Thread: script (each thread has its own pool).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelo {

class JSStrBufferPool {
public:
  JSStrBufferPool() = default;
  ~JSStrBufferPool();
  JSStrBufferPool(const JSStrBufferPool&) = delete;
  JSStrBufferPool& operator=(const JSStrBufferPool&) = delete;

  // A buffer of at least `size` bytes that stays valid until the pool is
  // rewound below it.
  char* take(size_t size);
  uint32_t mark() const { return m_inUse; }
  void rewindTo(uint32_t mark);
  size_t entryCount() const { return m_entries.size(); }

private:
  static constexpr size_t kReuseLimit = 1024;
  struct Entry {
    char* buffer = nullptr;
    size_t size = 0;
  };
  std::vector<Entry> m_entries;
  uint32_t m_inUse = 0;
};

} // namespace zelo
