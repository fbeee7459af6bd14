#include "JMMd5.h"

#include <openssl/evp.h>

#include <cstring>

namespace zelo {

namespace {

// Fetched once: looking the algorithm up by name on every digest costs more
// than hashing a short request signature.
const EVP_MD* md5Algorithm() {
  static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return algorithm;
}

} // namespace

void md5Digest(unsigned char out[16], const void* bytes, size_t length) {
  if (!EVP_Digest(bytes, length, out, nullptr, md5Algorithm(), nullptr)) std::memset(out, 0, 16);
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
