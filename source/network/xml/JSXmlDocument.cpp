#include "JSXmlDocument.h"

#include <algorithm>
#include <climits>
#include <cstring>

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
  // The tree holds a copy of about every byte of the text; its node and
  // attribute objects report nothing of their own.
  if (text) reportExternalMemory(static_cast<int>(std::min<size_t>(std::strlen(text), INT_MAX)));
}

} // namespace zelo
