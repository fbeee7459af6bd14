#pragma once
// The native class behind "_XmlAttr": one attribute, read-only from script.
// Like a node (see JSXmlNode), it keeps the parsed tree alive and reads its
// name and value there.
#include <memory>
#include <string>

#include "JMXmlAttr.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlAttr : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  // An empty attribute (made by script).
  JSXmlAttr();
  explicit JSXmlAttr(std::shared_ptr<const JMXmlAttr> data);
  ~JSXmlAttr() override;

  const std::string& name() const;
  const std::string& value() const;

private:
  std::shared_ptr<const JMXmlAttr> m_data;
};

} // namespace zelo
