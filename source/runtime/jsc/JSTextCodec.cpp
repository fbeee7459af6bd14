#include "JSTextCodec.h"

namespace zelo {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char* putUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Reads one sequence at s (n bytes left) into cp; answers its byte count,
// or 0 when the bytes there are not a well-formed sequence, with bad set to
// the bytes that one U+FFFD replaces: the lead and the continuation bytes
// that could still have begun a well-formed sequence (the longest such
// prefix, at least one byte), as text decoders in browsers read it.
size_t decodeUtf8(const unsigned char* s, size_t n, uint32_t& cp, size_t& bad) {
  unsigned char b = s[0];
  size_t len;
  unsigned char lower = 0x80, upper = 0xBF;
  bad = 1;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F;
    // No overlong forms and no surrogates.
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07;
    // No overlong forms and nothing past U+10FFFF.
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < len; ++i) {
    if (i >= n || s[i] < lower || s[i] > upper) {
      bad = i;
      return 0;
    }
    cp = (cp << 6) | (s[i] & 0x3F);
    lower = 0x80, upper = 0xBF;
  }
  return len;
}

} // namespace

size_t JSTextCodec::utf16ToUtf8(const uint16_t* units, size_t count, char* out) {
  char* start = out;
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = units[i];
    if (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      out = putUtf8(cp, out);
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      out = putUtf8(kReplacement, out);
    } else {
      out = putUtf8(u, out);
    }
  }
  *out = '\0';
  return static_cast<size_t>(out - start);
}

size_t JSTextCodec::utf16LengthOf(const char* utf8, size_t length) {
  size_t units = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if ((b & 0xC0) == 0x80) continue;
    units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

JSTextCodec::Shape JSTextCodec::shapeOf(const char* utf8, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  Shape shape;
  size_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      shape.hasNul |= s[i] == 0;
      ++shape.units;
      ++i;
      continue;
    }
    shape.ascii = false;
    uint32_t cp;
    size_t bad;
    size_t used = decodeUtf8(s + i, length - i, cp, bad);
    if (used == 0) {
      shape.wellFormed = false;
      used = bad;
    }
    shape.units += used == 4 ? 2 : 1;
    i += used;
  }
  return shape;
}

void JSTextCodec::utf8ToUtf16(const char* utf8, size_t length, std::vector<uint16_t>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t i = 0;
  while (i < length) {
    uint32_t cp;
    size_t bad;
    size_t used = decodeUtf8(s + i, length - i, cp, bad);
    if (used == 0) {
      cp = kReplacement;
      used = bad;
    }
    i += used;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
  }
}

} // namespace zelo
