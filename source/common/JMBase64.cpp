#include "JMBase64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

namespace zelo {

namespace {

// OpenSSL counts in int: whole groups of at most this many bytes per call.
constexpr size_t kEncodeChunk = size_t{3} << 28;
constexpr size_t kDecodeChunk = size_t{4} << 28;

constexpr std::array<bool, 256> makeBase64AlphabetTable() {
  constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<bool, 256> table{};
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = true;
  return table;
}

constexpr std::array<bool, 256> kBase64Alphabet = makeBase64AlphabetTable();

// Alphabet-only text whose length is a multiple of four, so OpenSSL never
// sees padding and every group gives three bytes.
size_t decodeBase64Groups(unsigned char* out, const unsigned char* in, size_t length) {
  size_t written = 0;
  for (size_t pos = 0; pos < length; pos += kDecodeChunk) {
    int n = static_cast<int>(std::min(kDecodeChunk, length - pos));
    EVP_DecodeBlock(out + written, in + pos, n);
    written += static_cast<size_t>(n) / 4 * 3;
  }
  return written;
}

// Decodes the whole groups before the first '=' straight from the text and
// returns how many bytes of text that took: 0 when a byte outside the
// alphabet sits among them (OpenSSL refuses the block; the caller then
// sorts the bytes out itself).
size_t decodeBase64CleanPrefix(unsigned char* out, const unsigned char* in, size_t end) {
  const void* pad = std::memchr(in, '=', end);
  size_t length = (pad ? static_cast<size_t>(static_cast<const unsigned char*>(pad) - in) : end) & ~size_t{3};
  // OpenSSL trims blanks at either end, which would shift the groups.
  if (length == 0 || !kBase64Alphabet[in[0]] || !kBase64Alphabet[in[length - 1]]) return 0;
  for (size_t pos = 0; pos < length; pos += kDecodeChunk) {
    int n = static_cast<int>(std::min(kDecodeChunk, length - pos));
    if (!kBase64Alphabet[in[pos]] || !kBase64Alphabet[in[pos + n - 1]]) return 0;
    if (EVP_DecodeBlock(out + pos / 4 * 3, in + pos, n) != n / 4 * 3) return 0;
  }
  return length;
}

// The alphabet bytes of in[pos, end), continuing groups that start at a
// multiple of four. A '=' after a lone sextet of a group must be followed by
// a second '=' (read even when it lies at end), as text cut after one sextet
// cannot be padding.
bool gatherBase64Sextets(const unsigned char* in, size_t pos, size_t end, std::string& sextets) {
  for (; pos < end; ++pos) {
    unsigned char c = in[pos];
    if (c == '=') {
      if (sextets.size() % 4 == 1 && in[pos + 1] != '=') return false;
    } else if (kBase64Alphabet[c]) {
      sextets.push_back(static_cast<char>(c));
    }
  }
  return !(in[end] == '=' && sextets.size() % 4 == 1);
}

// Two or three trailing sextets give one or two whole bytes; a lone one none.
size_t decodeBase64Tail(unsigned char* out, const std::string& tail) {
  if (tail.size() < 2) return 0;
  unsigned char group[4] = {'A', 'A', 'A', 'A'};
  std::memcpy(group, tail.data(), tail.size());
  unsigned char bytes[3];
  decodeBase64Groups(bytes, group, 4);
  size_t n = tail.size() - 1;
  std::memcpy(out, bytes, n);
  return n;
}

} // namespace

size_t base64EncodedSize(size_t length) { return (length + 2) / 3 * 4 + 1; }

size_t base64Encode(char* out, const void* bytes, size_t length) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  auto* o = reinterpret_cast<unsigned char*>(out);
  size_t written = 0;
  for (size_t pos = 0; pos < length; pos += kEncodeChunk) {
    int n = static_cast<int>(std::min(kEncodeChunk, length - pos));
    written += static_cast<size_t>(EVP_EncodeBlock(o + written, in + pos, n));
  }
  out[written] = '\0';
  return written;
}

std::unique_ptr<unsigned char[]> base64Decode(const char* text, size_t limit,
                                              size_t* decodedLength) {
  if (!text) return nullptr;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  // Decoding ends at the zero byte or at limit, whichever comes first.
  size_t end = strnlen(text, limit);
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[end + 1]);
  if (!block) return nullptr;
  // Plain text is decoded in place; what follows its padding, or text with
  // blanks or line ends, is copied out without the bytes outside the
  // alphabet first.
  size_t clean = decodeBase64CleanPrefix(block.get(), in, end);
  std::string sextets;
  if (!gatherBase64Sextets(in, clean, end, sextets)) return nullptr;
  size_t index = clean / 4 * 3;
  size_t whole = sextets.size() & ~size_t{3};
  index += decodeBase64Groups(block.get() + index,
                              reinterpret_cast<const unsigned char*>(sextets.data()), whole);
  index += decodeBase64Tail(block.get() + index, sextets.substr(whole));
  block[index] = 0;
  if (decodedLength) *decodedLength = index;
  return block;
}

} // namespace zelo
