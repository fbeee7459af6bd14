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

// Two output characters for every 12-bit half of a 3-byte group.
struct PairTable {
  char chars[4096][2];
};

constexpr PairTable makePairTable() {
  PairTable table{};
  for (int v = 0; v < 4096; ++v) {
    table.chars[v][0] = kAlphabet[v >> 6];
    table.chars[v][1] = kAlphabet[v & 63];
  }
  return table;
}

constexpr PairTable kPairs = makePairTable();

// The sextet of each alphabet byte pre-shifted for its place in a group of
// four; bit 31 marks a byte outside the alphabet.
struct QuadTables {
  uint32_t place[4][256];
};

constexpr QuadTables makeQuadTables() {
  QuadTables tables{};
  for (int p = 0; p < 4; ++p) {
    for (int c = 0; c < 256; ++c) {
      int v = kDecode[c];
      tables.place[p][c] = v < 0 ? 0x80000000u : static_cast<uint32_t>(v) << (18 - 6 * p);
    }
  }
  return tables;
}

constexpr QuadTables kQuad = makeQuadTables();

// Whole groups of four alphabet bytes, the common case, without the
// per-byte bookkeeping.
void decodeQuads(const unsigned char* in, size_t& pos, size_t end, unsigned char* out,
                 size_t& index, unsigned& counter) {
  while (end - pos >= 4) {
    uint32_t word = kQuad.place[0][in[pos]] | kQuad.place[1][in[pos + 1]] |
                    kQuad.place[2][in[pos + 2]] | kQuad.place[3][in[pos + 3]];
    if (word & 0x80000000u) return;
    out[index] = static_cast<unsigned char>(word >> 16);
    out[index + 1] = static_cast<unsigned char>(word >> 8);
    out[index + 2] = static_cast<unsigned char>(word);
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
    memcpy(o, kPairs.chars[v >> 12], 2);
    memcpy(o + 2, kPairs.chars[v & 0xFFF], 2);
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
