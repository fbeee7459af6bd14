#pragma once
// Reply values as the user centre writes them into labels ("%@"): a text as
// it is, a number in its shortest decimal form, a missing value as the empty
// text. Thread: any; no state.
#include "JMAccountJson.h"

#include <string>

namespace zelo {

class BXSuText {
public:
  static std::string of(const JMJson& value);
  // The value under key of an object (empty for a non-object or no key).
  static std::string of(const JMJson& object, const char* key);
  // The number of UTF-16 code units of a UTF-8 text.
  static int utf16Length(const std::string& text);
};

} // namespace zelo
