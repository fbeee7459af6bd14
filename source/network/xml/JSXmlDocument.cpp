#include "JSXmlDocument.h"

#include "JMXmlParser.h"
#include "JSCClass.h"

namespace zelo {

void JSXmlDocument::defineJSClass() {
  auto& cls = JSCClass<JSXmlDocument>::getInstance();
  cls.addProperty("childNodes", &JSXmlDocument::getChildNodes);
  cls.addConstructor<>();
  cls.exportAsConstructor("_XmlDocument");
}

void JSXmlDocument::parse(const char* text) {
  auto tree = std::make_shared<JMXmlNode>();
  JMXmlParser::parse(text, *tree);
  setData(std::move(tree));
}

} // namespace zelo
