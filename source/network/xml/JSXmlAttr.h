#pragma once
// The native class behind "_XmlAttr". The attributes of a parsed document
// are made by JSXmlTreeBuilder and answer `instanceof _XmlAttr`; an object
// made by script with `new _XmlAttr()` is an empty attribute of this class.
#include <string>

#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlAttr : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  JSXmlAttr();
  ~JSXmlAttr() override;

  const std::string& name() const;
  const std::string& value() const;
};

} // namespace zelo
