/*
 * Converts between UTF-8 text and ASCII escape text by going through UTF-16 code units in an ICU
 * string. Decoding collects the units and converts them once at the end, so two escapes that form
 * a surrogate pair become one character; encoding writes each unit separately.
 */
#include "NSStringEmoji.h"

#include <unicode/unistr.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zelo {

namespace {

// The code unit of "\uXXXX" at at, or -1.
int escapedUnit(const std::string& text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  for (size_t i = at + 2; i < at + 6; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return -1;
  }
  return static_cast<int>(std::strtol(text.substr(at + 2, 4).c_str(), nullptr, 16));
}

} // namespace

std::string NSStringEmoji::emojiImage(const std::string& escaped) {
  icu::UnicodeString units;
  for (size_t at = 0; at < escaped.size();) {
    int unit = escapedUnit(escaped, at);
    if (unit >= 0) {
      units.append(static_cast<char16_t>(unit));
      at += 6;
    } else if (escaped.compare(at, 2, "\\\\") == 0) {
      // A doubled backslash is consumed whole, so a u after it stays plain text and does not start
      // an escape.
      units.append(u'\\');
      at += 2;
    } else {
      units.append(static_cast<char16_t>(static_cast<unsigned char>(escaped[at]) & 0x7F));
      ++at;
    }
  }
  std::string out;
  return units.toUTF8String(out);
}

std::string NSStringEmoji::emojiText(const std::string& text) {
  icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
  std::string out;
  for (int32_t i = 0; i < units.length(); ++i) {
    char16_t unit = units.charAt(i);
    if (unit == u'\\') {
      out += "\\\\";
    } else if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out;
}

} // namespace zelo
