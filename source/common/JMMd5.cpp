#include "JMMd5.h"

#include <cstdint>
#include <cstring>

namespace zelo {

namespace {

struct Md5State {
  uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;
};

inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline uint32_t load32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void store32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

#define F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))

// One 64-byte block; the four rounds written out so the compiler keeps
// every word in a register.
void transform(Md5State& st, const unsigned char* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = load32(block + 4 * i);
  uint32_t a = st.a, b = st.b, c = st.c, d = st.d;
#define R(f, w, x, y, z, i, k, s) w = x + rotl(w + f(x, y, z) + m[i] + k, s)
  R(F, a, b, c, d, 0, 0xd76aa478, 7);   R(F, d, a, b, c, 1, 0xe8c7b756, 12);
  R(F, c, d, a, b, 2, 0x242070db, 17);  R(F, b, c, d, a, 3, 0xc1bdceee, 22);
  R(F, a, b, c, d, 4, 0xf57c0faf, 7);   R(F, d, a, b, c, 5, 0x4787c62a, 12);
  R(F, c, d, a, b, 6, 0xa8304613, 17);  R(F, b, c, d, a, 7, 0xfd469501, 22);
  R(F, a, b, c, d, 8, 0x698098d8, 7);   R(F, d, a, b, c, 9, 0x8b44f7af, 12);
  R(F, c, d, a, b, 10, 0xffff5bb1, 17); R(F, b, c, d, a, 11, 0x895cd7be, 22);
  R(F, a, b, c, d, 12, 0x6b901122, 7);  R(F, d, a, b, c, 13, 0xfd987193, 12);
  R(F, c, d, a, b, 14, 0xa679438e, 17); R(F, b, c, d, a, 15, 0x49b40821, 22);

  R(G, a, b, c, d, 1, 0xf61e2562, 5);   R(G, d, a, b, c, 6, 0xc040b340, 9);
  R(G, c, d, a, b, 11, 0x265e5a51, 14); R(G, b, c, d, a, 0, 0xe9b6c7aa, 20);
  R(G, a, b, c, d, 5, 0xd62f105d, 5);   R(G, d, a, b, c, 10, 0x02441453, 9);
  R(G, c, d, a, b, 15, 0xd8a1e681, 14); R(G, b, c, d, a, 4, 0xe7d3fbc8, 20);
  R(G, a, b, c, d, 9, 0x21e1cde6, 5);   R(G, d, a, b, c, 14, 0xc33707d6, 9);
  R(G, c, d, a, b, 3, 0xf4d50d87, 14);  R(G, b, c, d, a, 8, 0x455a14ed, 20);
  R(G, a, b, c, d, 13, 0xa9e3e905, 5);  R(G, d, a, b, c, 2, 0xfcefa3f8, 9);
  R(G, c, d, a, b, 7, 0x676f02d9, 14);  R(G, b, c, d, a, 12, 0x8d2a4c8a, 20);

  R(H, a, b, c, d, 5, 0xfffa3942, 4);   R(H, d, a, b, c, 8, 0x8771f681, 11);
  R(H, c, d, a, b, 11, 0x6d9d6122, 16); R(H, b, c, d, a, 14, 0xfde5380c, 23);
  R(H, a, b, c, d, 1, 0xa4beea44, 4);   R(H, d, a, b, c, 4, 0x4bdecfa9, 11);
  R(H, c, d, a, b, 7, 0xf6bb4b60, 16);  R(H, b, c, d, a, 10, 0xbebfbc70, 23);
  R(H, a, b, c, d, 13, 0x289b7ec6, 4);  R(H, d, a, b, c, 0, 0xeaa127fa, 11);
  R(H, c, d, a, b, 3, 0xd4ef3085, 16);  R(H, b, c, d, a, 6, 0x04881d05, 23);
  R(H, a, b, c, d, 9, 0xd9d4d039, 4);   R(H, d, a, b, c, 12, 0xe6db99e5, 11);
  R(H, c, d, a, b, 15, 0x1fa27cf8, 16); R(H, b, c, d, a, 2, 0xc4ac5665, 23);

  R(I, a, b, c, d, 0, 0xf4292244, 6);   R(I, d, a, b, c, 7, 0x432aff97, 10);
  R(I, c, d, a, b, 14, 0xab9423a7, 15); R(I, b, c, d, a, 5, 0xfc93a039, 21);
  R(I, a, b, c, d, 12, 0x655b59c3, 6);  R(I, d, a, b, c, 3, 0x8f0ccc92, 10);
  R(I, c, d, a, b, 10, 0xffeff47d, 15); R(I, b, c, d, a, 1, 0x85845dd1, 21);
  R(I, a, b, c, d, 8, 0x6fa87e4f, 6);   R(I, d, a, b, c, 15, 0xfe2ce6e0, 10);
  R(I, c, d, a, b, 6, 0xa3014314, 15);  R(I, b, c, d, a, 13, 0x4e0811a1, 21);
  R(I, a, b, c, d, 4, 0xf7537e82, 6);   R(I, d, a, b, c, 11, 0xbd3af235, 10);
  R(I, c, d, a, b, 2, 0x2ad7d2bb, 15);  R(I, b, c, d, a, 9, 0xeb86d391, 21);
#undef R
  st.a += a;
  st.b += b;
  st.c += c;
  st.d += d;
}

#undef F
#undef G
#undef H
#undef I

} // namespace

void md5Digest(unsigned char out[16], const void* bytes, size_t length) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  Md5State st;
  size_t whole = length & ~size_t{63};
  for (size_t i = 0; i < whole; i += 64) transform(st, in + i);

  // The tail, the 0x80 marker and the bit length fill one or two blocks.
  unsigned char tail[128] = {};
  size_t rest = length - whole;
  if (rest) memcpy(tail, in + whole, rest);
  tail[rest] = 0x80;
  size_t tailSize = rest < 56 ? 64 : 128;
  uint64_t bits = static_cast<uint64_t>(length) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  for (size_t i = 0; i < tailSize; i += 64) transform(st, tail + i);

  store32(out, st.a);
  store32(out + 4, st.b);
  store32(out + 8, st.c);
  store32(out + 12, st.d);
}

std::string md5ToHex(const unsigned char digest[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex(32, '0');
  for (int i = 0; i < 16; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}

} // namespace zelo
