#pragma once
// RGBA pictures read and written as PNG, and a tolerant comparison of two of
// them: golden and reference pictures of what the program draws.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace zelo::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

inline bool writePicture(const std::string& path, const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, p.rgba.data(), 0, nullptr) != 0;
}

inline bool readPicture(const std::string& path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr) != 0;
}

// Whether the pixel at index (row by row) has a channel that differs by
// more than threshold.
inline bool pixelDiffers(const Picture& a, const Picture& b, size_t index, int threshold) {
  for (size_t c = index * 4; c < index * 4 + 4; ++c)
    if (std::abs(int(a.rgba[c]) - int(b.rgba[c])) > threshold) return true;
  return false;
}

inline bool sameSize(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
         a.rgba.size() == size_t(a.width) * size_t(a.height) * 4;
}

// Pixels with a channel that differs by more than threshold (SIZE_MAX for
// pictures of different sizes).
inline size_t differingPixels(const Picture& a, const Picture& b, int threshold = 48) {
  if (!sameSize(a, b)) return SIZE_MAX;
  size_t count = 0;
  for (size_t i = 0; i < a.rgba.size() / 4; ++i) count += pixelDiffers(a, b, i, threshold);
  return count;
}

// The largest share of differing pixels within one tile x tile square (1
// for pictures of different sizes): a changed word or number concentrates
// in a few tiles, antialiasing that moves by a step spreads thinly.
inline double worstTileShare(const Picture& a, const Picture& b, int tile, int threshold = 48) {
  if (!sameSize(a, b) || tile <= 0) return 1;
  double worst = 0;
  for (int top = 0; top < a.height; top += tile)
    for (int left = 0; left < a.width; left += tile) {
      int bottom = std::min(a.height, top + tile), right = std::min(a.width, left + tile);
      size_t differing = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          differing += pixelDiffers(a, b, size_t(y) * size_t(a.width) + size_t(x), threshold);
      worst = std::max(worst, double(differing) / double((bottom - top) * (right - left)));
    }
  return worst;
}

} // namespace zelo::test
