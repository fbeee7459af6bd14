#pragma once
// The engine's string hash: h = h * 131 + byte over unsigned bytes, wrapping
// at 32 bits, bit 31 cleared. It gives the type id of every bound class, so
// it must never change. Thread: any.
#include <cstdint>

namespace zelo {

constexpr int32_t hash131(const char* bytes, int length) {
  if (!bytes || length <= 0) return 0;
  uint32_t h = 0;
  for (int i = 0; i < length; ++i) h = h * 131u + static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

static_assert(hash131("ab", 2) == 12805);

} // namespace zelo
