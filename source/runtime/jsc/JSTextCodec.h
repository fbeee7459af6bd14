#pragma once
// UTF-16 <-> UTF-8 for texts crossing the binding, by length (embedded NULs
// survive) and never failing: a lone surrogate becomes U+FFFD, and so does
// each broken stretch of UTF-8 as browsers' text decoders cut it.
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
  // What a text of UTF-8 bytes is made of: its UTF-16 units (a broken
  // stretch counts one, as utf8ToUtf16 replaces it), whether it is
  // well-formed, all ASCII, and free of NUL bytes.
  struct Shape {
    size_t units = 0;
    bool wellFormed = true;
    bool ascii = true;
    bool hasNul = false;
  };
  static Shape shapeOf(const char* utf8, size_t length);
  // Appends the UTF-16 units of the bytes to out.
  static void utf8ToUtf16(const char* utf8, size_t length, std::vector<uint16_t>& out);
};

} // namespace zelo
