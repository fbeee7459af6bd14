#pragma once
// RGBA pixels to PNG or JPEG, in memory or in a file, for "morix" and the
// "morixToBase64" globals. Thread: any; no state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

// True when width and height are positive and width * height * 4, computed
// in 64 bits, fits in length bytes.
bool pixelRequestFits(size_t length, int width, int height);

// 8-bit RGBA PNG; empty on a codec error.
std::vector<uint8_t> encodeRGBAToPNGMemory(const uint8_t* pixels, int width, int height);
// JPEG of quality 80 from 24- or 32-bit pixels (alpha dropped); empty on
// a codec error.
std::vector<uint8_t> encodeRGBAToJPEGMemory(const uint8_t* pixels, int width, int height,
                                            int bitsPerPixel);
// The encoder's real result: false when encoding or writing failed.
bool saveRGBAAsPNGFile(const uint8_t* pixels, int width, int height, const std::string& path);
bool saveRGBAAsJPEGFile(const uint8_t* pixels, int width, int height, const std::string& path);

} // namespace zelo
