/*
 * Serves the script class for nodes that hold no content. The name and value getters return fixed
 * strings, while the two list getters each fill their own slot with an empty array on first read
 * and return that array from then on. Construction and destruction report the object to the memory
 * survey under one name.
 */
#include "JSXmlNode.h"

#include "JMMemorySurvey.h"
#include "JSCClass.h"
#include "JSTlsData.h"

namespace zelo {
namespace {

constexpr const char* kXmlNodeSurveyName = "XmlNode";
constexpr int32_t kXmlNodeSurveySize = 64000;

// The same empty array on every read.
JSValueRef emptyXmlList(JSObjBaseJSC* owner, JSValueSlot& slot) {
  // Filled once, so that node.childNodes === node.childNodes holds in script.
  if (slot.isEmpty()) slot.set(owner, JSObjectMakeArray(currentJSContext(), 0, nullptr, nullptr));
  return slot.value();
}

} // namespace

void JSXmlNode::defineJSClass() {
  auto& cls = JSCClass<JSXmlNode>::getInstance();
  cls.addProperty("nodeName", &JSXmlNode::nodeName);
  cls.addProperty("nodeValue", &JSXmlNode::nodeValue);
  // Shares the getter of nodeValue, so the two members cannot differ.
  cls.addProperty("textContent", &JSXmlNode::nodeValue);
  cls.addProperty("childNodes", &JSXmlNode::getChildNodes);
  cls.addProperty("attributes", &JSXmlNode::getAttributes);
  cls.addConstructor<>();
  cls.exportAsConstructor("_XmlNode");
}

JSXmlNode::JSXmlNode() {
  JMMemorySurvey::GetInstance()->newClass(kXmlNodeSurveyName, kXmlNodeSurveySize, this);
}

// Must use the name the constructor registered, or the survey's entry would not be matched.
JSXmlNode::~JSXmlNode() { JMMemorySurvey::GetInstance()->releaseClass(kXmlNodeSurveyName, this); }

const std::string& JSXmlNode::nodeName() const {
  static const std::string unnamed = "#cdata-section";
  return unnamed;
}

const std::string& JSXmlNode::nodeValue() const {
  static const std::string empty;
  return empty;
}

JSValueRef JSXmlNode::getChildNodes() { return emptyXmlList(this, m_childNodes); }

JSValueRef JSXmlNode::getAttributes() { return emptyXmlList(this, m_attributes); }

} // namespace zelo
