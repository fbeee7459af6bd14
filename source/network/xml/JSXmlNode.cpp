#include "JSXmlNode.h"

#include "JMMemorySurvey.h"
#include "JSArrayBuilder.h"
#include "JSCClass.h"
#include "JSTlsData.h"
#include "JSXmlAttr.h"

namespace zelo {
namespace {

constexpr const char* kXmlNodeSurveyName = "XmlNode";
constexpr int32_t kXmlNodeSurveySize = 64000;

// A new script object owning the native object; null (and the object
// deleted) when its class is not bound in this context.
template <class T>
JSValueRef wrapOwned(T* object) {
  if (JSObjectRef wrapped = JSCClass<T>::getInstance().wrapObject(object)) return wrapped;
  delete object;
  return JSValueMakeNull(currentJSContext());
}

} // namespace

void JSXmlNode::defineJSClass() {
  auto& cls = JSCClass<JSXmlNode>::getInstance();
  cls.addProperty("nodeName", &JSXmlNode::nodeName);
  cls.addProperty("nodeValue", &JSXmlNode::nodeValue);
  cls.addProperty("textContent", &JSXmlNode::nodeValue);
  cls.addProperty("childNodes", &JSXmlNode::getChildNodes);
  cls.addProperty("attributes", &JSXmlNode::getAttributes);
  cls.addConstructor<>();
  cls.exportAsConstructor("_XmlNode");
}

JSXmlNode::JSXmlNode() : JSXmlNode(nullptr) {}

// The tree's memory is reported once, by its document.
JSXmlNode::JSXmlNode(std::shared_ptr<const JMXmlNode> data) : m_data(std::move(data)) {
  JMMemorySurvey::GetInstance()->newClass(kXmlNodeSurveyName, kXmlNodeSurveySize, this);
}

JSXmlNode::~JSXmlNode() { JMMemorySurvey::GetInstance()->releaseClass(kXmlNodeSurveyName, this); }

const std::string& JSXmlNode::nodeName() const {
  static const std::string unnamed = "#cdata-section";
  if (!m_data || m_data->name.empty()) return unnamed;
  return m_data->name;
}

const std::string& JSXmlNode::nodeValue() const { return m_data ? m_data->value : emptyXmlText(); }

JSValueRef JSXmlNode::getChildNodes() {
  if (!m_childNodesMade) {
    JSArrayBuilder items(currentJSContext());
    if (m_data) {
      for (const auto& child : m_data->children)
        items.push(wrapOwned(new JSXmlNode(std::shared_ptr<const JMXmlNode>(m_data, child.get()))));
    }
    m_childNodes.set(this, items.array());
    m_childNodesMade = true;
  }
  return m_childNodes.value();
}

JSValueRef JSXmlNode::getAttributes() {
  if (!m_attributesMade) {
    JSArrayBuilder items(currentJSContext());
    if (m_data) {
      for (const JMXmlAttr& attr : m_data->attributes)
        items.push(wrapOwned(new JSXmlAttr(std::shared_ptr<const JMXmlAttr>(m_data, &attr))));
    }
    m_attributes.set(this, items.array());
    m_attributesMade = true;
  }
  return m_attributes.value();
}

} // namespace zelo
