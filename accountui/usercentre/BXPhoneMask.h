#pragma once
// How a phone number is written wherever the user centre shows or logs one:
// the first three characters, four asterisks, then the characters from the
// eighth on. An already masked number stays as it is. Thread: any; no state.
#include <string>

namespace zelo {

class BXPhoneMask {
public:
  // "13912345678" → "139****5678"; counts UTF-8 characters, not bytes.
  static std::string mask(const std::string& phone);
  // The text with every run of 11 digits masked, for log lines that quote a
  // server reply.
  static std::string maskInText(const std::string& text);
};

} // namespace zelo
