#pragma once
// One attribute of a parsed XML element, copied out of the parser's buffer.
#include <string>

namespace zelo {

struct JMXmlAttr {
  std::string name;
  std::string value;
};

// The name or value of an empty node or attribute, one for all.
inline const std::string& emptyXmlText() {
  static const std::string empty;
  return empty;
}

} // namespace zelo
