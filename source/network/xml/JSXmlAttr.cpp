/*
 * Exposes an attribute class whose name and value are both empty and read-only to script, and
 * records each instance with the memory survey from construction to destruction.
 */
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

JSXmlAttr::JSXmlAttr() {
  JMMemorySurvey::GetInstance()->newClass(kXmlAttrSurveyName, kXmlAttrSurveySize, this);
}

JSXmlAttr::~JSXmlAttr() { JMMemorySurvey::GetInstance()->releaseClass(kXmlAttrSurveyName, this); }

const std::string& JSXmlAttr::name() const {
  // Static because callers get a reference that must outlive the call; value() hands out the same
  // string.
  static const std::string empty;
  return empty;
}

const std::string& JSXmlAttr::value() const { return name(); }

} // namespace zelo
