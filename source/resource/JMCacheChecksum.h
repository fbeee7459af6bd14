#pragma once
// The two hashes of the server file cache. Both are fixed by files already
// on devices and by the tools that make file tables: never change them.
// Thread: any.
#include <cstddef>
#include <cstdint>

namespace zelo {

// zlib CRC-32 (initial value 0) of a NUL-terminated text; 0 for null.
// Resource ids and app ids.
uint32_t crc32String(const char* text);

// XOR of the payload's 64-bit little-endian words, the remaining bytes
// XORed into the low byte, then the two halves folded: "abc" gives 0x60.
uint32_t calcChecksum(const void* bytes, size_t length);

} // namespace zelo
