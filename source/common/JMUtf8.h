#pragma once
// UTF-8 decoding as the text and input code needs it. Thread: any; no state.
//
// The lead byte decides a character's length (1 below 0xC0, also for a stray
// continuation byte; 2, 3, 4, 5 or 6 from 0xC0, 0xE0, 0xF0, 0xF8, 0xFC);
// following bytes contribute their low 6 bits and are not checked. Decoding
// stops at the end of the input and at a zero byte whatever the lead byte
// claims: a cut-off character gives U+FFFD and counts the bytes it used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

constexpr uint32_t kUtf8Replacement = 0xFFFD;

// One character of a zero-terminated text; returns the bytes used (0 for
// null input or output).
int utf8DecodeChar(const char* bytes, uint32_t* codePoint);
// The same over at most available bytes (0 when none).
int utf8DecodeChar(const char* bytes, size_t available, uint32_t* codePoint);

// One 16-bit unit per character (the code point cut to 16 bits, no
// surrogates), each followed at once by a zero unit, so out holds count + 1
// units. Returns the units stored, or count + 1 when characters remain
// after count units. Null or empty text gives 0.
int utf8ToUtf16(const char* text, uint16_t* out, int count);

// One string per character, from the first byte on. The split ends at a
// continuation byte where a character should start, at a 2- or 3-byte lead
// without its continuation bytes inside length, and at any sequence that
// would run past length (4- to 6-byte sequences are taken unchecked).
void splitUtf8Chars(const char* text, int length, std::vector<std::string>& out);

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isWellFormedUtf8(const unsigned char* bytes, size_t length);

} // namespace zelo
