#include "JSXmlAttr.h"

#include "JMMemorySurvey.h"
#include "JSCClass.h"

namespace zelo {
namespace {

constexpr const char* kXmlAttrSurveyName = "XmlAttr";
constexpr int32_t kXmlAttrSurveySize = 64000;

} // namespace

void JSXmlAttr::defineJSClass() {
  auto& cls = JSCClass<JSXmlAttr>::getInstance();
  cls.addProperty("nodeName", &JSXmlAttr::name);
  cls.addProperty("nodeValue", &JSXmlAttr::value);
  cls.addProperty("textContent", &JSXmlAttr::value);
  cls.addConstructor<>();
  cls.exportAsConstructor("_XmlAttr");
}

JSXmlAttr::JSXmlAttr() : JSXmlAttr(nullptr) {}

// The tree's memory is reported once, by its document.
JSXmlAttr::JSXmlAttr(std::shared_ptr<const JMXmlAttr> data) : m_data(std::move(data)) {
  JMMemorySurvey::GetInstance()->newClass(kXmlAttrSurveyName, kXmlAttrSurveySize, this);
}

JSXmlAttr::~JSXmlAttr() { JMMemorySurvey::GetInstance()->releaseClass(kXmlAttrSurveyName, this); }

const std::string& JSXmlAttr::name() const { return m_data ? m_data->name : emptyXmlText(); }

const std::string& JSXmlAttr::value() const { return m_data ? m_data->value : emptyXmlText(); }

} // namespace zelo
