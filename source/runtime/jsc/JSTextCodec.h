#pragma once
// UTF-16 <-> UTF-8 for texts crossing the binding, by length (embedded NULs
// survive) and never failing: a lone surrogate or a broken UTF-8 sequence
// becomes U+FFFD.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelo {

class JSTextCodec {
public:
  // Writes at most 3 bytes per unit plus a terminator into out (which must
  // hold 3 * count + 1 bytes); answers the byte length without the terminator.
  static size_t utf16ToUtf8(const uint16_t* units, size_t count, char* out);
  // Number of UTF-16 units the UTF-8 bytes decode to (4-byte sequences count 2).
  static size_t utf16LengthOf(const char* utf8, size_t length);
  // Appends the UTF-16 units of the bytes to out.
  static void utf8ToUtf16(const char* utf8, size_t length, std::vector<uint16_t>& out);
};

} // namespace zelo
