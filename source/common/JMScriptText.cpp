/*
 * Walks the text once and appends it to a double-quoted literal: ASCII goes through appendAscii,
 * longer sequences are validated by sequenceLength and copied whole or escaped, and a byte that
 * fails validation is replaced.
 */
#include "JMScriptText.h"

#include <cstdio>
#include <string_view>

namespace zelo {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the well-formed UTF-8 sequence at text[at], or 0.
size_t sequenceLength(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // This comes before the first read past the lead, so a sequence cut off by the end of the text
  // is not read beyond it.
  if (n == 0 || at + n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if (!continuation(byte(i))) return 0;
  unsigned char second = byte(1);
  // Continuation bytes can still spell overlong forms (after E0, F0), surrogates (ED) or values
  // above U+10FFFF (F4); the second byte alone tells.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
    return 0;
  return n;
}

void appendAscii(std::string& out, unsigned char c) {
  switch (c) {
  case '"': out += "\\\""; return;
  case '\\': out += "\\\\"; return;
  case '\n': out += "\\n"; return;
  case '\r': out += "\\r"; return;
  case '\t': out += "\\t"; return;
  default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\u%04x", c);
    out += escaped;
  } else {
    out += static_cast<char>(c);
  }
}

} // namespace

std::string scriptStringLiteral(const std::string& text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      appendAscii(out, c);
      ++at;
      continue;
    }
    size_t n = sequenceLength(text, at);
    std::string_view sequence(text.data() + at, n);
    if (n == 0) out += "\\ufffd";
    else if (sequence == "\xE2\x80\xA8") out += "\\u2028"; // line separators end a line
    else if (sequence == "\xE2\x80\xA9") out += "\\u2029";
    else out.append(sequence);
    at += n == 0 ? 1 : n;
  }
  out += '"';
  return out;
}

} // namespace zelo
