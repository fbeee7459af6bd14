#pragma once
// The response body of a transfer into memory. Grows by doubling from 16 KiB
// (or from the announced length, up to kAnnouncedAtOnce, never past it while
// the body keeps within it) and is handed to a JMBuffer without a copy: a
// server that announces more than it sends is charged what it sent. Never
// grows past what a JMBuffer can hold. Its storage is charged to the memory
// budget as it grows; the bytes handed over stay charged in the JMBuffer
// until their last holder frees them: concurrent bodies share the one budget.
#include "JMBuffer.h"

#include <cstddef>
#include <cstdint>

namespace zelo {

class CurlBody {
public:
  static constexpr int64_t kInitialCapacity = 16384;
  static constexpr int64_t kAnnouncedAtOnce = 1 << 20;

  CurlBody() = default;
  ~CurlBody();
  CurlBody(const CurlBody&) = delete;
  CurlBody& operator=(const CurlBody&) = delete;

  // False, with nothing appended, when the body would pass limit (at most
  // JMBuffer::kMaxLength), the memory budget or the memory. The storage
  // never grows past the limit either.
  bool append(const void* bytes, size_t count, int64_t limit = JMBuffer::kMaxLength);
  // Takes note of the announced length and makes room for its first part
  // when it fits a JMBuffer; false when the memory budget has no room.
  bool reserve(int64_t expected);
  void assign(const void* bytes, size_t count);
  // Length 0; the storage is kept.
  void rewind() { m_length = 0; }
  int64_t length() const { return m_length; }
  const unsigned char* data() const { return m_data; }
  // Gives the bytes (owned, charged) to out, or empties out when there are
  // none; this body starts again with no storage and no charge.
  void handOver(JMBuffer& out);
  // Returns the charge of any storage no longer held.
  void releaseCharge();

private:
  bool grow(int64_t needed, int64_t limit);
  bool reallocate(int64_t capacity);

  unsigned char* m_data = nullptr;
  int64_t m_length = 0;
  int64_t m_capacity = 0;
  int64_t m_announced = 0;
  uint64_t m_charged = 0;
};

} // namespace zelo
