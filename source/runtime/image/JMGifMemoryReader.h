#pragma once
// Bounded reads over a GIF held in memory: a field is read only when all of
// its bytes lie before the end, and the position never passes the end.
// Thread: the decoding call's.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelo {

class JMGifMemoryReader {
public:
  JMGifMemoryReader(const unsigned char* data, size_t size) : m_pData(data), m_nSize(size) {}

  size_t remaining() const { return m_nSize - m_nPos; }
  size_t position() const { return m_nPos; }
  void seek(size_t position) { m_nPos = position < m_nSize ? position : m_nSize; }
  void clear() { m_nSize = m_nPos = 0; }

  bool readByte(uint8_t& value) {
    if (remaining() < 1) return false;
    value = m_pData[m_nPos++];
    return true;
  }
  bool readU16(uint16_t& value) {
    if (remaining() < 2) return false;
    value = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
    m_nPos += 2;
    return true;
  }
  bool readBytes(void* out, size_t count) {
    if (remaining() < count) return false;
    memcpy(out, m_pData + m_nPos, count);
    m_nPos += count;
    return true;
  }
  // Moves count bytes on, or to the end when fewer remain (then false).
  bool skip(size_t count) {
    bool fits = remaining() >= count;
    m_nPos = fits ? m_nPos + count : m_nSize;
    return fits;
  }

private:
  const unsigned char* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

} // namespace zelo
