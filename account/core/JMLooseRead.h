#pragma once
// How account-server replies are read: loosely, as the server writes numbers
// and numeric texts interchangeably. Thread: any; no state.
#include "JMAccountJson.h"

#include <optional>
#include <string>

namespace zelo {

class JMLooseRead {
public:
  // A number truncated (saturating past the range), or the leading decimal
  // digits of a text after optional white space and sign; anything else
  // (missing included) 0.
  static long long integer(const JMJson& value);
  // integer() held to 0 ... 2^31 - 1: a count the server sends, which may
  // be shown, stepped and indexed with without overflow.
  static int count(const JMJson& value);
  // A non-zero number, or a text whose first character after white space,
  // sign and leading zeros is 1-9, Y, y, T or t.
  static bool boolean(const JMJson& value);
  // A text as it is, a number in its shortest decimal form; nothing for a
  // missing value.
  static std::optional<std::string> text(const JMJson& value);
  // The value under key of an object, or null.
  static JMJson field(const JMJson& object, const char* key);
  // text() of field(), empty when there is none.
  static std::string fieldText(const JMJson& object, const char* key);
};

} // namespace zelo
