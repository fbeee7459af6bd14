#pragma once
// RGBA pictures read and written as PNG, and a tolerant comparison of two of
// them: golden and reference pictures of what the program draws.
#include <png.h>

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

// Pixels with a channel that differs by more than threshold (SIZE_MAX for
// pictures of different sizes).
inline size_t differingPixels(const Picture& a, const Picture& b, int threshold = 48) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return SIZE_MAX;
  size_t count = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > threshold) {
        ++count;
        break;
      }
  return count;
}

} // namespace zelo::test
