#pragma once
// Binds the DOM parser and its node classes in the current script context.
#include "JSDOMParser.h"
#include "JSXmlAttr.h"
#include "JSXmlDocument.h"
#include "JSXmlNode.h"

namespace zelo::test {

inline void defineXmlClasses() {
  JSXmlNode::defineJSClass();
  JSXmlAttr::defineJSClass();
  JSXmlDocument::defineJSClass();
  JSDOMParser::defineJSClass();
}

} // namespace zelo::test
