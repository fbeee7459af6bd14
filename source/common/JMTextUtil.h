#pragma once
// In-place text splitting and case folding. Thread: any; no state.
#include <vector>

namespace zelo {

// Cuts text at every separator (overwritten by a zero byte). The text's
// start is always the first entry; "a..b" -> "a", "", "b"; "a." -> "a";
// "" -> one empty entry; null -> no entry.
void splitInPlace(std::vector<char*>& out, char* text, char separator);

// The part after the last '.', or the text itself without one. The text's
// dots become zero bytes. "image.PNG" -> "PNG"; "a.b." -> "b"; null -> null.
char* lastDotSegment(char* text);

// 'A'-'Z' to 'a'-'z'; other bytes unchanged.
void toLowerAsciiInPlace(char* text);
// tolower on every byte; returns text.
char* toLowerInPlace(char* text);

} // namespace zelo
