#pragma once
// MD5 digests (RFC 1321) for cache checksums and request signatures.
// Thread: any; no state.
#include <cstddef>
#include <string>

namespace zelo {

void md5Digest(unsigned char out[16], const void* bytes, size_t length);
// 32 lower-case hexadecimal digits.
std::string md5ToHex(const unsigned char digest[16]);

} // namespace zelo
