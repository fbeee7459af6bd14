#pragma once
// Checked reader of an int32 little-endian GL command stream. The stream is
// written by the script, so every read is bounded by the written length:
// the dispatcher asks for a command's argument words once (need), then reads
// them unchecked; a block is taken only when it fits. A shortfall marks the
// reader failed and the run ends.
//
// Thread: the thread that runs the stream.
#include <cstdint>
#include <cstring>
#include <string>

namespace zelo {

class JMStreamReader {
public:
  JMStreamReader(const unsigned char* data, uint32_t length, bool align)
      : m_data(data), m_end(data ? length : 0), m_align(align) {}

  bool atEnd() const { return m_failed || m_pos >= m_end; }
  bool failed() const { return m_failed; }
  uint32_t position() const { return m_pos; }
  uint32_t end() const { return m_end; }

  // True when words more words follow; otherwise the reader fails.
  bool need(uint32_t words) {
    if (static_cast<uint64_t>(m_end - m_pos) >= static_cast<uint64_t>(words) * 4) return true;
    m_failed = true;
    return false;
  }

  // Moves past words words checked by need() and answers where they start.
  const unsigned char* skip(uint32_t words) {
    const unsigned char* at = m_data + m_pos;
    m_pos += words * 4;
    return at;
  }

  // Reads after need(): the caller has checked the room.
  uint32_t u32() {
    uint32_t v;
    std::memcpy(&v, m_data + m_pos, 4);
    m_pos += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    float v;
    std::memcpy(&v, m_data + m_pos, 4);
    m_pos += 4;
    return v;
  }
  // A byte argument occupies a word; only its lowest byte counts.
  unsigned char byte() { return static_cast<unsigned char>(u32() & 0xff); }
  uint64_t u64() {
    uint64_t v;
    std::memcpy(&v, m_data + m_pos, 8);
    m_pos += 8;
    return v;
  }

  // The block of length bytes at the read position, which then moves past
  // it (padded to 4 for an aligned block when the buffer aligns). A negative
  // length counts as 0. Null with the reader failed when it does not fit;
  // for length 0 the answer is the current position.
  const unsigned char* block(int32_t length, bool aligned) {
    uint64_t n = length > 0 ? static_cast<uint64_t>(length) : 0;
    uint64_t room = aligned && m_align ? (n + 3) & ~uint64_t{3} : n;
    if (room > m_end - m_pos) {
      m_failed = true;
      return nullptr;
    }
    const unsigned char* at = m_data + m_pos;
    m_pos += static_cast<uint32_t>(room);
    return at;
  }

  // A text block: the text up to its first zero byte, never past the block.
  bool text(int32_t length, std::string& out) {
    const unsigned char* at = block(length, true);
    if (!at) return false;
    size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    const void* zero = std::memchr(at, 0, n);
    out.assign(reinterpret_cast<const char*>(at),
               zero ? static_cast<const unsigned char*>(zero) - at : n);
    return true;
  }

  void fail() { m_failed = true; }
  // The read position and the end as addresses.
  const unsigned char* cursor() const { return m_data + m_pos; }
  const unsigned char* endPointer() const { return m_data + m_end; }
  // Moves to an address inside the stream (from cursor() and an advance
  // checked against endPointer()).
  void seekPointer(const unsigned char* at) { m_pos = static_cast<uint32_t>(at - m_data); }
  // Starts reading at pos (clamped to the end).
  void seek(uint32_t pos) { m_pos = pos < m_end ? pos : m_end; }

private:
  const unsigned char* m_data;
  uint32_t m_end;
  uint32_t m_pos = 0;
  bool m_align;
  bool m_failed = false;
};

} // namespace zelo
