/*
 * Parses XML into a flat tree at once, but makes the script objects only when "childNodes" is
 * first read. The tree is given up then and the array kept, so parse must come before that read.
 */
#include "JSXmlDocument.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "JMXmlParser.h"
#include "JSCClass.h"
#include "JSTlsData.h"
#include "JSXmlTreeBuilder.h"

namespace zelo {

void JSXmlDocument::defineJSClass() {
  auto& cls = JSCClass<JSXmlDocument>::getInstance();
  cls.addProperty("childNodes", &JSXmlDocument::getChildNodes);
  cls.addConstructor<>();
  cls.exportAsConstructor("_XmlDocument");
}

void JSXmlDocument::parse(const char* text) {
  m_tree = std::make_unique<JMXmlFlatTree>();
  JMXmlParser::parse(text, *m_tree);
  // The tree, then its script objects, hold about every byte of the text.
  if (text) reportExternalMemory(static_cast<int>(std::min<size_t>(std::strlen(text), INT_MAX)));
}

JSValueRef JSXmlDocument::getChildNodes() {
  if (m_childNodes.isEmpty()) {
    JSContextRef ctx = currentJSContext();
    JSObjectRef nodes = m_tree ? JSXmlTreeBuilder::build(ctx, std::move(*m_tree)) : nullptr;
    m_tree.reset();
    // Without a tree, or when the build fails, an empty array is kept, so later reads do not build
    // again.
    m_childNodes.set(this, nodes ? nodes : JSObjectMakeArray(ctx, 0, nullptr, nullptr));
  }
  return m_childNodes.value();
}

} // namespace zelo
