#include "JMBase64.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace zelo {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (int8_t& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

// Place one sextet by its position in the group of four.
void placeSextet(unsigned char* out, size_t& index, unsigned position, unsigned value) {
  switch (position) {
  case 0:
    out[index] = static_cast<unsigned char>(value << 2);
    break;
  case 1:
    out[index] |= static_cast<unsigned char>(value >> 4);
    out[++index] = static_cast<unsigned char>(value << 4);
    break;
  case 2:
    out[index] |= static_cast<unsigned char>(value >> 2);
    out[++index] = static_cast<unsigned char>(value << 6);
    break;
  default:
    out[index++] |= static_cast<unsigned char>(value);
    break;
  }
}

// Whole groups of four alphabet bytes, the common case, without the
// per-byte bookkeeping.
void decodeQuads(const unsigned char* in, size_t& pos, size_t end, unsigned char* out,
                 size_t& index, unsigned& counter) {
  while (end - pos >= 4) {
    int a = kDecode[in[pos]], b = kDecode[in[pos + 1]];
    int c = kDecode[in[pos + 2]], d = kDecode[in[pos + 3]];
    if ((a | b | c | d) < 0) return;
    out[index] = static_cast<unsigned char>(a << 2 | b >> 4);
    out[index + 1] = static_cast<unsigned char>(b << 4 | c >> 2);
    out[index + 2] = static_cast<unsigned char>(c << 6 | d);
    index += 3;
    pos += 4;
    counter += 4;
  }
}

} // namespace

size_t base64EncodedSize(size_t length) { return (length + 2) / 3 * 4 + 1; }

size_t base64Encode(char* out, const void* bytes, size_t length) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  char* o = out;
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t v = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
    o += 4;
  }
  if (i < length) {
    uint32_t v = uint32_t{in[i]} << 16;
    if (i + 1 < length) v |= uint32_t{in[i + 1]} << 8;
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
    o[3] = '=';
    o += 4;
  }
  *o = '\0';
  return static_cast<size_t>(o - out);
}

std::unique_ptr<unsigned char[]> base64Decode(const char* text, size_t limit,
                                              size_t* decodedLength) {
  if (!text) return nullptr;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  // Decoding ends at the zero byte or at limit, whichever comes first.
  size_t end = strnlen(text, limit);
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[end + 1]);
  if (!block) return nullptr;
  unsigned char* out = block.get();
  size_t index = 0, pos = 0;
  unsigned counter = 0;
  for (;;) {
    if ((counter & 3) == 0) decodeQuads(in, pos, end, out, index, counter);
    if (pos >= end) {
      if (in[pos] == '=' && (counter & 3) == 1) return nullptr;
      break;
    }
    unsigned char c = in[pos++];
    if (c == '=') {
      if ((counter & 3) == 1 && in[pos] != '=') return nullptr;
      continue;
    }
    int value = kDecode[c];
    if (value < 0) continue;
    placeSextet(out, index, counter & 3, static_cast<unsigned>(value));
    ++counter;
  }
  out[index] = 0;
  if (decodedLength) *decodedLength = index;
  return block;
}

} // namespace zelo
