#pragma once
// A parsed tree laid out for the script side in two buffers, so the script
// objects are made in one pass by script code instead of one native call
// each: the distinct names, every value in document order as one text, and
// the tree's shape as numbers. A document repeats a few names many times,
// so each is made once for the script.
//
// shape: the number of top-level nodes, then for each node in document
// order its attribute count, child count, name index and value length, then
// the name index and value length of each of its attributes, then its
// children. Lengths count UTF-16 units. A text or CDATA node has an empty
// name; an element's value is the text of its first text child.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelo {

class JMXmlFlatTree {
public:
  // Thread: any, for every member.
  JMXmlFlatTree() : m_shape{0} {}

  // Room for a tree parsed from this many bytes of text.
  void reserveFor(size_t textBytes);
  void addTopLevelNode() { ++m_shape[0]; }
  // A node's counts; its name and value, then each attribute's, follow.
  void addNode(size_t attributes, size_t children);
  void addName(const char* utf8, size_t length);
  void addText(const char* utf8, size_t length);

  // UTF-8, in the order first met.
  const std::deque<std::string>& names() const { return m_names; }
  // While every text is ASCII without NUL, the texts are kept as those bytes
  // (each one UTF-16 unit, and the whole a C string), else as UTF-16.
  bool isPlain() const { return !m_wide; }
  const std::string& plainText() const { return m_plain; }
  const std::vector<uint16_t>& wideText() const { return m_wideText; }
  const std::vector<int32_t>& shape() const { return m_shape; }
  // Hands the shape over, leaving this tree's empty.
  std::vector<int32_t> takeShape() { return std::move(m_shape); }

private:
  void widen();

  // A deque: the index's keys view its strings, which must not move.
  std::deque<std::string> m_names;
  std::unordered_map<std::string_view, int32_t> m_nameIndex;
  std::string m_plain;
  std::vector<uint16_t> m_wideText;
  bool m_wide = false;
  std::vector<int32_t> m_shape;
};

} // namespace zelo
