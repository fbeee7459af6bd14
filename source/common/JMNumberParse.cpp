#include "JMNumberParse.h"

#include <cstdlib>
#include <cstring>

namespace zelo {

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

uint32_t hexToUInt(const char* text) {
  if (!text) return 0;
  size_t length = strlen(text);
  if (length > 8) return 0;
  uint32_t value = 0;
  int place = 0;
  for (size_t i = length; i > 0; --i) {
    char c = text[i - 1];
    if (c == ' ') continue;
    int digit = hexDigitValue(c);
    if (digit < 0) return 0;
    value += static_cast<uint32_t>(digit) << (4 * place);
    ++place;
  }
  return value;
}

long parseIntAuto(const char* text) {
  if (!text) return 0;
  if (text[0] == '#') return strtol(text + 1, nullptr, 16);
  if (text[0] == '0' && text[1] == 'x') return strtol(text, nullptr, 16);
  return strtol(text, nullptr, 10);
}

uint32_t parseColorString(const char* text) {
  if (!text) return 0;
  const char* hash = strchr(text, '#');
  if (!hash) return 0;
  // Only the first 29 bytes after '#' take part, as the scan always did.
  char digits[30] = {};
  strncpy(digits, hash + 1, sizeof digits - 1);
  // strtoul reads exactly what a "%x" scan reads, with defined overflow.
  uint32_t value = static_cast<uint32_t>(strtoul(digits, nullptr, 16));
  if (strlen(hash) < 9) value |= 0xFF000000u;
  return value;
}

} // namespace zelo
