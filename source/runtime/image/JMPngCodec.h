#pragma once
// PNG through the system's libpng: decode any PNG to 8-bit RGBA, encode
// 8-bit RGBA. Warnings are silent; library errors end the call with a
// failure. Thread: any; no shared state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BitmapData.h"
#include "JMEncoderGrowth.h"

namespace zelo {

// Gray, gray+alpha, RGB, RGBA and palette PNGs of every bit depth,
// interlaced or not, to 32-bit RGBA: 16-bit samples are reduced to 8, tRNS
// becomes alpha, opaque pixels get A = 255. Damaged or truncated data and
// pictures over the size limits fail; out then has no pixels.
bool decodePNGFromMemory(BitmapData& out, const unsigned char* bytes, size_t length);

// Non-interlaced 8-bit RGBA PNG of width x height pixels read from the first
// width x height x 4 of length bytes; empty when refused, on a codec error,
// or when grow refuses the output room.
std::vector<unsigned char> encodeRGBAToPNGMemory(const unsigned char* pixels, size_t length,
                                                 int32_t width, int32_t height,
                                                 const JMEncoderGrowth& grow = {});
bool saveRGBAAsPNGFile(const unsigned char* pixels, size_t length, int32_t width,
                       int32_t height, const std::string& path);

} // namespace zelo
