#pragma once
// XML text to a JMXmlFlatTree through rapidxml's default mode: a UTF-8
// byte-order mark is skipped; the declaration, comments, processing
// instructions and the document type make no nodes; entity references are
// translated; white space alone between tags makes no node; closing-tag
// names are not compared.
#include <cstddef>
#include <string>

#include "JMXmlFlatTree.h"

namespace zelo {

class JMXmlParser {
public:
  // rapidxml recurses once per nesting level and would overflow the stack
  // on a deep enough text; deeper input takes the parse-error path.
  static constexpr size_t kMaxDepth = 512;
  // How much of a failed input the error line shows.
  static constexpr size_t kLoggedInputBytes = 256;

  // Thread: any. Parses text (up to its first NUL) into the empty tree,
  // which keeps at most one top-level node, the first. On failure logs
  // "JSXmlDocument::parse error:%s" and keeps the top-level nodes finished
  // before the failure. Returns false on failure.
  static bool parse(const char* text, JMXmlFlatTree& tree);

  // Thread: any. The deepest element nesting of the text, counted the way
  // the parser nests, stopping early once it passes limit.
  static size_t nestingDepth(const char* text, size_t limit);
};

} // namespace zelo
