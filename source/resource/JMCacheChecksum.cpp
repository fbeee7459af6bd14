/*
 * Computes two 32-bit hashes: a zlib CRC of a text and an XOR fold of a byte block.
 */
#include "JMCacheChecksum.h"

#include <cstring>
#include <zlib.h>

namespace zelo {

uint32_t crc32String(const char* text) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  uLong crc = crc32(0L, Z_NULL, 0);
  const Bytef* bytes = reinterpret_cast<const Bytef*>(text);
  // zlib takes a 32-bit length; long texts are fed in pieces.
  while (length > 0) {
    uInt piece = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
    // The running value carries over, so splitting the text does not change the result.
    crc = crc32(crc, bytes, piece);
    bytes += piece;
    length -= piece;
  }
  return static_cast<uint32_t>(crc);
}

uint32_t calcChecksum(const void* bytes, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint64_t value = 0;
  size_t words = length / 8;
  for (size_t i = 0; i < words; ++i) {
    uint64_t word;
    std::memcpy(&word, p + i * 8, 8); // little-endian hosts only
    value ^= word;
  }
  for (size_t i = words * 8; i < length; ++i) value ^= p[i];
  // For "abcdefgh" the halves 0x64636261 and 0x68676665 fold to 0x0C040404.
  return static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32);
}

} // namespace zelo
