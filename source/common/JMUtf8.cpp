/*
 * Holds two kinds of UTF-8 reading. Decoding and splitting take a character's length from its lead
 * byte through sequenceLength and are lenient to different degrees; isWellFormedUtf8 keeps its own
 * strict ranges and only answers yes or no.
 */
#include "JMUtf8.h"

namespace zelo {

namespace {

// Total length of a character from its lead byte, and the lead's payload.
int sequenceLength(unsigned char lead, uint32_t* payload) {
  if (lead < 0xC0) { *payload = lead; return 1; }
  if (lead < 0xE0) { *payload = lead & 0x1F; return 2; }
  if (lead < 0xF0) { *payload = lead & 0x0F; return 3; }
  if (lead < 0xF8) { *payload = lead & 0x07; return 4; }
  if (lead < 0xFC) { *payload = lead & 0x03; return 5; }
  *payload = lead & 0x01;
  return 6;
}

bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

} // namespace

int utf8DecodeChar(const char* bytes, size_t available, uint32_t* codePoint) {
  if (!bytes || !codePoint || available == 0) return 0;
  uint32_t value;
  int length = sequenceLength(static_cast<unsigned char>(bytes[0]), &value);
  for (int i = 1; i < length; ++i) {
    // The bound is tested before the byte is read. The returned i leaves out the byte that stopped
    // it, so a caller's loop sees a terminator next: E2 82 00 gives U+FFFD and 2.
    if (static_cast<size_t>(i) >= available || bytes[i] == '\0') {
      *codePoint = kUtf8Replacement;
      return i;
    }
    // E2 82 AC: 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    value = (value << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  *codePoint = value;
  return length;
}

int utf8DecodeChar(const char* bytes, uint32_t* codePoint) {
  return utf8DecodeChar(bytes, SIZE_MAX, codePoint);
}

int utf8ToUtf16(const char* text, uint16_t* out, int count) {
  if (!text || !out || *text == '\0' || count < 0) return 0;
  int stored = 0;
  out[0] = 0;
  while (*text != '\0') {
    // Reached only with text left over, so count + 1 means cut off, while an exact fit returns
    // count.
    if (stored >= count) return count + 1;
    uint32_t codePoint;
    text += utf8DecodeChar(text, &codePoint);
    out[stored++] = static_cast<uint16_t>(codePoint);
    out[stored] = 0;
  }
  return stored;
}

void splitUtf8Chars(const char* text, int length, std::vector<std::string>& out) {
  out.clear();
  if (!text) return;
  int pos = 0;
  while (pos < length) {
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    uint32_t unused;
    int size = sequenceLength(lead, &unused);
    // sequenceLength gives such a byte length 1, so without this test it would pass as a
    // character.
    if (isContinuation(lead)) return;
    if (size > length - pos) return;
    if (size == 2 || size == 3) {
      for (int i = 1; i < size; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[pos + i]))) return;
      }
    }
    out.emplace_back(text + pos, static_cast<size_t>(size));
    pos += size;
  }
}

bool isWellFormedUtf8(const unsigned char* bytes, size_t length) {
  size_t i = 0;
  while (i < length) {
    unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t count;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      count = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // Subtracting from length cannot wrap, as i < length here, and it guards the reads below.
    if (length - i < count) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < count; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += count;
  }
  return true;
}

} // namespace zelo
