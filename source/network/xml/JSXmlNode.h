#pragma once
// The native class behind "_XmlNode": one node of a parsed tree, read-only
// from script. The parsed tree (JMXmlNode) is immutable and shared: every
// node object keeps the whole tree alive through an aliasing pointer to its
// own part, so a node may outlive its document and its parent. Script
// objects for child nodes and attributes are made only when "childNodes" or
// "attributes" is first read; the array is then held and returned again.
#include <memory>
#include <string>

#include "JMXmlNode.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlNode : public JsObjBase, public JSObjNode {
public:
  // Thread: script, everything here.
  static void defineJSClass();

  // An empty node (made by script).
  JSXmlNode();
  explicit JSXmlNode(std::shared_ptr<const JMXmlNode> data);
  ~JSXmlNode() override;

  // "#cdata-section" for a text or CDATA node (empty name).
  const std::string& nodeName() const;
  const std::string& nodeValue() const;
  virtual JSValueRef getChildNodes();
  virtual JSValueRef getAttributes();

protected:
  void setData(std::shared_ptr<const JMXmlNode> data) { m_data = std::move(data); }

private:
  std::shared_ptr<const JMXmlNode> m_data;
  JSValueSlot m_childNodes;
  bool m_childNodesMade = false;
  JSValueSlot m_attributes;
  bool m_attributesMade = false;
};

} // namespace zelo
