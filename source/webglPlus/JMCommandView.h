#pragma once
// A read-only window on a command list held elsewhere (a shared buffer's
// words after word 0). It never owns the bytes; the record that made it keeps
// it in step with the bytes it holds. Readers keep their own position.
#include <cstdint>

namespace zelo {

class JMCommandView {
public:
  JMCommandView() = default;
  JMCommandView(const unsigned char* data, uint32_t length, bool align)
      : m_data(data), m_length(length), m_align(align) {}

  const unsigned char* data() const { return m_data; }
  // Used length in bytes, a multiple of 4.
  uint32_t length() const { return m_length; }
  bool align() const { return m_align; }
  bool empty() const { return m_length == 0 || !m_data; }

private:
  const unsigned char* m_data = nullptr;
  uint32_t m_length = 0;
  bool m_align = true;
};

} // namespace zelo
