/*
 * Works directly in the caller's buffer: the split parts are pointers into it, valid only as long
 * as it is.
 */
#include "JMTextUtil.h"

#include <cctype>

namespace zelo {

void splitInPlace(std::vector<char*>& out, char* text, char separator) {
  out.clear();
  if (!text) return;
  out.push_back(text);
  if (separator == '\0') return;
  for (char* p = text; *p; ++p) {
    if (*p != separator) continue;
    *p = '\0';
    // A separator that ends the text opens no empty last part.
    if (p[1] != '\0') out.push_back(p + 1);
  }
}

char* lastDotSegment(char* text) {
  if (!text) return nullptr;
  std::vector<char*> parts;
  splitInPlace(parts, text, '.');
  // Non-null text yields at least one part, so back() is valid.
  return parts.back();
}

void toLowerAsciiInPlace(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}

char* toLowerInPlace(char* text) {
  if (!text) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return text;
}

} // namespace zelo
