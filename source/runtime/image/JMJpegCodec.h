#pragma once
// JPEG through the system's libjpeg: decode to RGBA, encode gray, RGB or
// RGBA pixels (alpha dropped). Library messages go to standard error; the
// engine reports only the result. Thread: any; no shared state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BitmapData.h"
#include "JMEncoderGrowth.h"

namespace zelo {

// Gray and colour JPEGs, baseline or progressive, to 32-bit RGBA with A = 255.
// Colour spaces the library cannot turn into RGB (CMYK), damaged data and
// pictures over the size limits fail; out then has no pixels.
bool decodeJPEGFromMemory(BitmapData& out, const unsigned char* bytes, size_t length);

// bpp 8 encodes gray, 24 RGB, 32 RGBA without its alpha; anything else, or
// fewer than width x height x bpp / 8 bytes, is refused. Empty on failure,
// or when grow refuses the output room.
std::vector<unsigned char> encodeJPEGToMemory(int32_t width, int32_t height, int32_t bpp,
                                              const unsigned char* pixels, size_t length,
                                              int32_t quality, const JMEncoderGrowth& grow = {});
// Writes what encodeJPEGToMemory makes; false when encoding or writing failed.
bool saveJPEGFile(int32_t width, int32_t height, int32_t bpp, const unsigned char* pixels,
                  size_t length, int32_t quality, const std::string& path);

// The script-facing forms: quality 80.
constexpr int32_t kScriptJpegQuality = 80;
std::vector<unsigned char> encodeRGBAToJPEGMemory(const unsigned char* pixels, size_t length,
                                                  int32_t width, int32_t height, int32_t bpp);
bool saveRGBAAsJPEGFile(const unsigned char* pixels, size_t length, int32_t width,
                        int32_t height, const std::string& path);

} // namespace zelo
