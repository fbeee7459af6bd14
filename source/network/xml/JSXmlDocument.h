#pragma once
// The native class behind "_XmlDocument": a parsed document, whose only
// script member is "childNodes" (at most one node, the first top-level one).
// A document belongs to its one script object.
#include "JSXmlNode.h"

namespace zelo {

class JSXmlDocument : public JSXmlNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  JSXmlDocument() = default;
  // Parses text (up to its first NUL) into this empty document; a failure is
  // logged and leaves the nodes finished before it (normally none).
  void parse(const char* text);
};

} // namespace zelo
