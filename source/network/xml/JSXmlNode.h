#pragma once
// The native class behind "_XmlNode". The nodes of a parsed document are
// made by JSXmlTreeBuilder and answer `instanceof _XmlNode`; an object made
// by script with `new _XmlNode()` is an empty node of this class, read-only.
#include <string>

#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlNode : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  JSXmlNode();
  ~JSXmlNode() override;

  // "#cdata-section", the name of a node without one (text and CDATA).
  const std::string& nodeName() const;
  const std::string& nodeValue() const;
  JSValueRef getChildNodes();
  JSValueRef getAttributes();

private:
  JSValueSlot m_childNodes;
  JSValueSlot m_attributes;
};

} // namespace zelo
