#pragma once
// Pixel layout arithmetic for texture uploads and read-back: bytes per
// pixel of a format and type, the rows GL reads under an unpack alignment,
// row flips into scratch memory and conversions from RGBA8.
// Stateless; any thread.
#include <cstdint>
#include <vector>

namespace zelo {

class JMTexturePixels {
public:
  // 0 for a format and type pair GL does not upload.
  static uint32_t bytesPerPixel(uint32_t format, uint32_t type);
  // Distance between row starts under an unpack or pack alignment.
  static uint64_t rowStride(int32_t width, uint32_t bytesPerPixel, int32_t alignment);
  // Bytes GL reads for a width x height upload: every row at its stride but
  // the last, which ends at its own pixels. 0 for an empty rectangle.
  static uint64_t requiredBytes(int32_t width, int32_t height, uint32_t bytesPerPixel,
                                int32_t alignment);
  // Copies rows of source into out in reverse order, keeping the stride.
  static void flipRowsInto(const unsigned char* source, int32_t height, uint64_t rowBytes,
                           uint64_t stride, std::vector<unsigned char>& out);
  // RGBA8 rows (tight, top to bottom) into the layout format and type call
  // for, rows at the stride of alignment. False for a pair it cannot make.
  static bool convertFromRGBA(const unsigned char* rgba, int32_t width, int32_t height,
                              uint32_t format, uint32_t type, int32_t alignment,
                              std::vector<unsigned char>& out);
  // Read-back: tight RGBA8 rows into tight rows of format and type, FLOAT
  // included (each byte / 255). False for a pair it cannot make.
  static bool convertReadback(const unsigned char* rgba, int32_t width, int32_t height,
                              uint32_t format, uint32_t type, std::vector<unsigned char>& out);
};

} // namespace zelo
