#pragma once
// One attribute of a parsed XML element, copied out of the parser's buffer.
#include <string>

namespace zelo {

struct JMXmlAttr {
  std::string name;
  std::string value;
};

} // namespace zelo
