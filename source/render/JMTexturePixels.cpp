/*
 * Computes the sizes and strides of GL pixel rectangles and rewrites pixels into other layouts.
 * bytesPerPixel feeds rowStride, which requiredBytes and convertFromRGBA build on; convertFromRGBA
 * then walks the rows and lets writePixel, with pack for 16-bit types, produce each pixel.
 * convertReadback uses that same path with tight rows and handles only FLOAT itself. Output goes
 * to a vector the caller owns, and no state is kept between calls.
 */
#include "JMTexturePixels.h"

#include <cstring>

namespace zelo {

namespace {
enum : uint32_t {
  kByte = 0x1400, kUnsignedByte = 0x1401, kShort = 0x1402, kUnsignedShort = 0x1403,
  kInt = 0x1404, kUnsignedInt = 0x1405, kFloat = 0x1406, kHalfFloat = 0x140B,
  kHalfFloatOES = 0x8D61, kShort4444 = 0x8033, kShort5551 = 0x8034, kShort565 = 0x8363,
  kInt2101010 = 0x8368, kInt248 = 0x84FA, kInt10F11F11F = 0x8C3B, kInt5999 = 0x8C3E,
  kFloat32Int248 = 0x8DAD,
  kDepthComponent = 0x1902, kRed = 0x1903, kAlpha = 0x1906, kRGB = 0x1907, kRGBA = 0x1908,
  kLuminance = 0x1909, kLuminanceAlpha = 0x190A, kDepthStencil = 0x84F9, kRG = 0x8227,
  kRGInteger = 0x8228, kRedInteger = 0x8D94, kRGBInteger = 0x8D98, kRGBAInteger = 0x8D99,
};

// Depth-stencil counts as one component because its types pack both values into one unit. 0 marks
// an unknown format.
uint32_t components(uint32_t format) {
  switch (format) {
  case kAlpha: case kLuminance: case kRed: case kRedInteger: case kDepthComponent:
  case kDepthStencil: return 1;
  case kLuminanceAlpha: case kRG: case kRGInteger: return 2;
  case kRGB: case kRGBInteger: return 3;
  case kRGBA: case kRGBAInteger: return 4;
  default: return 0;
  }
}

// Keeps the high bits of each channel, the first channel topmost. Opaque red (255, 0, 0, 255)
// becomes 0xF00F in 4444, 0xF801 in 5551 and 0xF800 in 565. In 5551 alpha is one bit, set from 128
// up.
uint16_t pack(const unsigned char* p, uint32_t type) {
  switch (type) {
  case kShort4444:
    return static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 |
                                 p[3] >> 4);
  case kShort5551:
    return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 3) << 6 | (p[2] >> 3) << 1 |
                                 p[3] >> 7);
  default:
    return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
  }
}

// Writes one pixel of RGBA8 in the target layout; false for an unknown pair.
bool writePixel(const unsigned char* p, uint32_t format, uint32_t type, unsigned char* out) {
  if (type == kUnsignedByte) {
    switch (format) {
    case kAlpha: out[0] = p[3]; return true;
    case kLuminance: out[0] = p[0]; return true;
    case kLuminanceAlpha: out[0] = p[0]; out[1] = p[3]; return true;
    case kRGB: std::memcpy(out, p, 3); return true;
    case kRGBA: std::memcpy(out, p, 4); return true;
    default: return false;
    }
  }
  // pack falls back to 565 for any other type, so the pair has to be settled before it is called.
  bool rgbaPacked = (type == kShort4444 || type == kShort5551) && format == kRGBA;
  bool rgbPacked = type == kShort565 && format == kRGB;
  if (!rgbaPacked && !rgbPacked) return false;
  uint16_t v = pack(p, type);
  // The 16-bit value is stored in native byte order, as GL reads packed types; memcpy puts no
  // alignment demand on out.
  std::memcpy(out, &v, 2);
  return true;
}
} // namespace

uint32_t JMTexturePixels::bytesPerPixel(uint32_t format, uint32_t type) {
  uint32_t n = components(format);
  if (n == 0) return 0;
  switch (type) {
  case kByte: case kUnsignedByte: return n;
  case kShort: case kUnsignedShort: case kHalfFloat: case kHalfFloatOES: return 2 * n;
  case kInt: case kUnsignedInt: case kFloat: return 4 * n;
  // From here on one unit holds the entire pixel, so the component count no longer multiplies: RGB
  // in 565 takes 2 bytes, not 6.
  case kShort4444: case kShort5551: case kShort565: return 2;
  case kInt2101010: case kInt248: case kInt10F11F11F: case kInt5999: return 4;
  case kFloat32Int248: return 8;
  default: return 0;
  }
}

uint64_t JMTexturePixels::rowStride(int32_t width, uint32_t bytesPerPixel, int32_t alignment) {
  if (width <= 0) return 0;
  uint64_t row = static_cast<uint64_t>(width) * bytesPerPixel;
  // An alignment other than 1, 2, 4 or 8 is treated as 4, the GL default.
  uint64_t a = alignment == 1 || alignment == 2 || alignment == 8 ? alignment : 4;
  // Rounds up to a multiple of a: 3 RGB pixels are 9 bytes, and (9 + 3) / 4 * 4 = 12.
  return (row + a - 1) / a * a;
}

uint64_t JMTexturePixels::requiredBytes(int32_t width, int32_t height, uint32_t bytesPerPixel,
                                        int32_t alignment) {
  if (width <= 0 || height <= 0) return 0;
  uint64_t row = static_cast<uint64_t>(width) * bytesPerPixel;
  // Two rows of 9 bytes at stride 12 need 12 + 9 = 21 bytes, not 24. Demanding padding after the
  // last row would refuse buffers GL accepts.
  return rowStride(width, bytesPerPixel, alignment) * (static_cast<uint64_t>(height) - 1) + row;
}

void JMTexturePixels::flipRowsInto(const unsigned char* source, int32_t height, uint64_t rowBytes,
                                   uint64_t stride, std::vector<unsigned char>& out) {
  // Rows of no bytes: nothing to copy, and the empty scratch has no address.
  if (height <= 0 || rowBytes == 0) {
    out.clear();
    return;
  }
  // The last row carries no padding, so neither source nor out is touched beyond its pixels. With
  // 3 rows, stride 12 and 9 bytes each, total is 33, and output row 0 comes from source offset 24.
  uint64_t total = stride * (static_cast<uint64_t>(height) - 1) + rowBytes;
  out.resize(total);
  for (int32_t i = 0; i < height; ++i) {
    const unsigned char* from = source + stride * static_cast<uint64_t>(height - 1 - i);
    // Only the pixels are copied; padding between rows has no defined content.
    std::memcpy(out.data() + stride * static_cast<uint64_t>(i), from, rowBytes);
  }
}

bool JMTexturePixels::convertFromRGBA(const unsigned char* rgba, int32_t width, int32_t height,
                                      uint32_t format, uint32_t type, int32_t alignment,
                                      std::vector<unsigned char>& out) {
  uint32_t bpp = bytesPerPixel(format, type);
  if (bpp == 0 || width <= 0 || height <= 0) return false;
  uint64_t stride = rowStride(width, bpp, alignment);
  // Unlike requiredBytes, this pads the last row too. The zero fill gives the padding a fixed
  // value.
  out.assign(stride * static_cast<uint64_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    const unsigned char* from = rgba + static_cast<uint64_t>(y) * width * 4;
    unsigned char* to = out.data() + stride * static_cast<uint64_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      // bytesPerPixel knows more pairs than writePixel can make: RED with UNSIGNED_BYTE has a size
      // but fails at the first pixel. out is already resized by then, so its content counts only
      // when the answer is true.
      if (!writePixel(from + x * 4, format, type, to + static_cast<uint64_t>(x) * bpp)) {
        return false;
      }
    }
  }
  return true;
}

bool JMTexturePixels::convertReadback(const unsigned char* rgba, int32_t width, int32_t height,
                                      uint32_t format, uint32_t type,
                                      std::vector<unsigned char>& out) {
  if (type != kFloat) return convertFromRGBA(rgba, width, height, format, type, 1, out);
  // Source channel for each output component of ALPHA, RGB and RGBA. The -1 entries are never
  // used, because n is 1, 3 or 4 for the matching row.
  static const int kPicks[3][4] = {{3, -1, -1, -1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
  int which = format == kAlpha ? 0 : format == kRGB ? 1 : format == kRGBA ? 2 : -1;
  if (which < 0 || width <= 0 || height <= 0) return false;
  uint32_t n = components(format);
  uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  out.resize(pixels * n * 4);
  for (uint64_t i = 0; i < pixels; ++i) {
    for (uint32_t c = 0; c < n; ++c) {
      // Maps 0 to 255 onto 0.0 to 1.0; a byte of 51 becomes 0.2.
      float v = rgba[i * 4 + kPicks[which][c]] / 255.0f;
      std::memcpy(out.data() + (i * n + c) * 4, &v, 4);
    }
  }
  return true;
}

} // namespace zelo
