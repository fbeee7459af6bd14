#pragma once
// Base64 with the standard alphabet and '=' padding, no line breaks.
// Thread: any; no state.
#include <cstddef>
#include <memory>

namespace zelo {

// Writes the zero-terminated text into out, which must hold
// 4 * ceil(length / 3) + 1 bytes; returns the text length.
size_t base64EncodedSize(size_t length);
size_t base64Encode(char* out, const void* bytes, size_t length);

// Decodes at most limit bytes of the zero-terminated text. Bytes outside
// the alphabet (blanks, line ends) are skipped, each still counting against
// limit; '=' is skipped too, except that a single sextet followed by '='
// and then anything but a second '=' fails ("Q=Q="), as does a single
// sextet whose first byte past limit is '='. The block holds the decoded
// bytes and a zero byte after them; *decodedLength (when given) excludes
// it. Null on failure or for null text.
std::unique_ptr<unsigned char[]> base64Decode(const char* text, size_t limit,
                                              size_t* decodedLength);

} // namespace zelo
