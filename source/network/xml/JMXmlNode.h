#pragma once
// One node of a parsed XML tree, with copies of every name and value. An
// element's value is the text of its first text child; a text or CDATA node
// has an empty name. The tree is immutable once built, so script objects of
// its nodes share it (see JSXmlNode).
#include <memory>
#include <string>
#include <vector>

#include "JMXmlAttr.h"

namespace zelo {

struct JMXmlNode {
  std::string name;
  std::string value;
  std::vector<std::unique_ptr<JMXmlNode>> children;
  std::vector<JMXmlAttr> attributes;
};

} // namespace zelo
