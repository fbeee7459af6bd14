#include "JMXmlFlatTree.h"

#include "JSTextCodec.h"

namespace zelo {

void JMXmlFlatTree::reserveFor(size_t textBytes) {
  m_plain.reserve(textBytes);
  // A short element with an attribute takes about twenty bytes of text.
  m_shape.reserve(textBytes / 4);
}

// Counts and lengths stay far below 2^31: they come from a script string.
void JMXmlFlatTree::addNode(size_t attributes, size_t children) {
  m_shape.push_back(static_cast<int32_t>(attributes));
  m_shape.push_back(static_cast<int32_t>(children));
}

void JMXmlFlatTree::addName(const char* utf8, size_t length) {
  auto found = m_nameIndex.find(std::string_view(utf8, length));
  if (found == m_nameIndex.end()) {
    m_names.emplace_back(utf8, length);
    auto index = static_cast<int32_t>(m_names.size() - 1);
    // The key views the kept copy, not the parser's buffer, which goes first.
    found = m_nameIndex.emplace(m_names.back(), index).first;
  }
  m_shape.push_back(found->second);
}

void JMXmlFlatTree::addText(const char* utf8, size_t length) {
  if (!m_wide) {
    size_t plain = 0;
    while (plain < length && static_cast<unsigned char>(utf8[plain]) - 1u < 0x7Fu) ++plain;
    if (plain == length) {
      m_plain.append(utf8, length);
      m_shape.push_back(static_cast<int32_t>(length));
      return;
    }
    widen();
  }
  // Each text decoded on its own: a broken sequence at its end must not
  // take bytes of the next.
  size_t before = m_wideText.size();
  JSTextCodec::utf8ToUtf16(utf8, length, m_wideText);
  m_shape.push_back(static_cast<int32_t>(m_wideText.size() - before));
}

void JMXmlFlatTree::widen() {
  m_wideText.reserve(m_plain.capacity());
  m_wideText.assign(m_plain.begin(), m_plain.end());
  m_plain = std::string();
  m_wide = true;
}

} // namespace zelo
