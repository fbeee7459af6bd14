#pragma once
// Small number parsers for texts from scripts, configuration and servers.
// Thread: any; no state.
#include <cstdint>

namespace zelo {

// Up to 8 hexadecimal digits; spaces are skipped. Anything else (or more
// than 8 bytes, or null) gives 0: "1f" -> 31, " 1 f" -> 31, "1g" -> 0.
uint32_t hexToUInt(const char* text);

// "#ff" and "0x10" are hexadecimal, anything else decimal ("010" -> 10),
// read as strtol reads. Null gives 0.
long parseIntAuto(const char* text);

// The digits after the first '#' as 0xAARRGGBB. Fewer than 8 characters
// after '#' get alpha 0xFF ("#f80" is 0xFF000F80: no short-form expansion).
// No '#' gives 0.
uint32_t parseColorString(const char* text);

} // namespace zelo
