#pragma once
// The native class behind "_XmlAttr": one attribute, read-only from script.
#include <string>

#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlAttr : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  JSXmlAttr();
  JSXmlAttr(std::string name, std::string value);
  ~JSXmlAttr() override;

  const std::string& name() const { return m_name; }
  const std::string& value() const { return m_value; }

private:
  std::string m_name;
  std::string m_value;
};

} // namespace zelo
