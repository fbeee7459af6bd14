#pragma once
// The native class behind "_XmlDocument": a parsed document, whose only
// script member is "childNodes" (at most one node, the first top-level one).
// The script objects of its nodes are made on the first read of
// "childNodes"; until then the document keeps the parsed tree. A document
// belongs to its one script object.
#include <memory>

#include "JMXmlFlatTree.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlDocument : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  JSXmlDocument() = default;
  // Parses text (up to its first NUL) into this empty document; a failure is
  // logged and leaves the nodes finished before it (normally none).
  void parse(const char* text);
  JSValueRef getChildNodes();

private:
  std::unique_ptr<JMXmlFlatTree> m_tree;
  JSValueSlot m_childNodes;
};

} // namespace zelo
