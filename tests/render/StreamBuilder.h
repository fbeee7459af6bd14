#pragma once
// Builds GL command streams word by word, as the script side writes them.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "JMCommandBuffer.h"
#include "JMGLCommandCodes.h"

namespace zelo::test {

class StreamBuilder {
public:
  StreamBuilder& op(uint32_t opcode, std::initializer_list<int32_t> words = {}) {
    word(static_cast<int32_t>(opcode));
    for (int32_t w : words) word(w);
    return *this;
  }
  StreamBuilder& word(int32_t w) { return bytes(&w, 4); }
  StreamBuilder& f(float v) { return bytes(&v, 4); }
  StreamBuilder& floats(std::initializer_list<float> values) {
    for (float v : values) f(v);
    return *this;
  }
  StreamBuilder& bytes(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return *this;
  }
  // An aligned block: padded to 4 bytes.
  StreamBuilder& aligned(const void* data, size_t n) {
    bytes(data, n);
    while (m_bytes.size() % 4) m_bytes.push_back(0);
    return *this;
  }
  // A text block with its zero byte; answers the length word to write first.
  static int32_t textLength(const std::string& text) { return static_cast<int32_t>(text.size() + 1); }
  StreamBuilder& text(const std::string& t) { return aligned(t.c_str(), t.size() + 1); }

  const std::vector<unsigned char>& data() const { return m_bytes; }
  uint32_t size() const { return static_cast<uint32_t>(m_bytes.size()); }

  // Copies the stream into a command buffer as the frame hand-over would.
  void into(JMCommandBuffer& buffer) const {
    buffer.rewind();
    buffer.setAlign(false);
    if (!m_bytes.empty()) buffer.append(m_bytes.data(), size());
    buffer.setAlign(true);
  }

  // Words for a shared command list: word 0 counts the words, itself included.
  std::vector<int32_t> asCommandList() const {
    std::vector<int32_t> words(1 + (m_bytes.size() + 3) / 4, 0);
    words[0] = static_cast<int32_t>(words.size());
    std::memcpy(words.data() + 1, m_bytes.data(), m_bytes.size());
    return words;
  }

private:
  std::vector<unsigned char> m_bytes;
};

inline int32_t bitsOf(float v) {
  int32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}

} // namespace zelo::test
