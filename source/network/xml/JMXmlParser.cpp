/*
 * Measures element nesting with a plain scan first, so text that is too deep never reaches
 * rapidxml. What passes is parsed from a private copy, and the first top-level node is written
 * recursively into the flat tree. A failure in either step is logged from the caller's text, since
 * parsing rewrites the copy.
 */
#include "JMXmlParser.h"

#include <cstring>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "JMLog.h"

namespace zelo {
namespace {

using XmlNode = rapidxml::xml_node<char>;

size_t countXmlChildren(const XmlNode& node) {
  size_t count = 0;
  for (auto* child = node.first_node(); child; child = child->next_sibling()) ++count;
  return count;
}

size_t countXmlAttributes(const XmlNode& node) {
  size_t count = 0;
  for (auto* attr = node.first_attribute(); attr; attr = attr->next_attribute()) ++count;
  return count;
}

// The order of these calls is the layout the tree's reader expects: counts, own name and value,
// attributes, then children. For <a k="v">hi</a> the node adds 1, 1, 0, 2, its attribute 1, 1, and
// its text child 0, 0, 2, 2. The recursion goes no deeper than the nesting parse() has let
// through.
void flattenXmlNode(JMXmlFlatTree& tree, const XmlNode& node) {
  tree.addNode(countXmlAttributes(node), countXmlChildren(node));
  tree.addName(node.name(), node.name_size());
  tree.addText(node.value(), node.value_size());
  for (auto* attr = node.first_attribute(); attr; attr = attr->next_attribute()) {
    tree.addName(attr->name(), attr->name_size());
    tree.addText(attr->value(), attr->value_size());
  }
  for (const XmlNode* child = node.first_node(); child; child = child->next_sibling())
    flattenXmlNode(tree, *child);
}

void logFailure(const char* text) {
  std::string shown(text, strnlen(text, JMXmlParser::kLoggedInputBytes));
  JM_LOG_ERROR("JSXmlDocument::parse error:%s", shown.c_str());
}

// Position after the first `end` at or after p, or null.
const char* skipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : nullptr;
}

// Position after the '>' that ends the start tag at p, skipping quoted
// attribute values; null when the text ends first. Sets selfClosing.
const char* skipStartTag(const char* p, bool& selfClosing) {
  // Holds the character before p, with a quoted value counted as its closing quote: <a b="/"> is
  // not self-closing, <a b="x"/> is.
  char previous = 0;
  for (; *p; ++p) {
    if (*p == '"' || *p == '\'') {
      const char* close = std::strchr(p + 1, *p);
      if (!close) return nullptr;
      p = close;
    } else if (*p == '>') {
      selfClosing = previous == '/';
      return p + 1;
    }
    previous = *p;
  }
  return nullptr;
}

} // namespace

size_t JMXmlParser::nestingDepth(const char* text, size_t limit) {
  size_t depth = 0, deepest = 0;
  const char* p = text;
  while (p && (p = std::strchr(p, '<'))) {
    if (std::strncmp(p, "<!--", 4) == 0) {
      // The search starts behind the opener, so the dashes of "<!-->" cannot close the comment
      // they open.
      p = skipPast(p + 4, "-->");
    } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      p = skipPast(p + 9, "]]>");
    } else if (p[1] == '?') {
      p = skipPast(p + 2, "?>");
    } else if (p[1] == '!') {
      p = skipPast(p + 2, ">");
    } else if (p[1] == '/') {
      // A stray closing tag must not wrap the unsigned depth.
      if (depth > 0) --depth;
      p += 2;
    } else {
      bool selfClosing = false;
      p = skipStartTag(p + 1, selfClosing);
      // <a><b/><c></c></a> gives 2: b is self-closing and adds no level.
      if (!selfClosing && ++depth > deepest) deepest = depth;
      if (deepest > limit) break;
    }
  }
  return deepest;
}

bool JMXmlParser::parse(const char* text, JMXmlFlatTree& tree) {
  if (!text) text = "";
  if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
    logFailure(text);
    return false;
  }
  // rapidxml parses in place: the buffer lives until the tree has its copies.
  size_t length = std::strlen(text);
  std::vector<char> buffer(text, text + length + 1);
  rapidxml::xml_document<char> parsed;
  bool ok = true;
  try {
    parsed.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    logFailure(text);
    ok = false;
  }
  // Also reached after a parse error: "<a/><b" keeps a and returns false.
  if (const XmlNode* first = parsed.first_node()) {
    tree.reserveFor(length);
    tree.addTopLevelNode();
    flattenXmlNode(tree, *first);
  }
  return ok;
}

} // namespace zelo
