#pragma once
// RGBA pictures of rendered text for golden comparisons: read and written
// as PNG, compared by coverage with a tolerance, since anti-aliasing moves
// by a step or two between FreeType versions.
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
  image.width = p.width;
  image.height = p.height;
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

// Pixels whose channels differ by more than 48 somewhere.
inline size_t differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  size_t count = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 4; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 48) {
        ++count;
        break;
      }
  return count;
}

// Compares with tests/render/text/golden/<name>.png (written instead when
// MORIX_WRITE_GOLDEN is set); the actual picture is left in dir.
inline std::string goldenMismatch(const std::string& name, const Picture& actual,
                                  const std::string& dir) {
  std::string golden = std::string(MORIX_SOURCE_DIR) + "/tests/render/text/golden/" + name + ".png";
  if (getenv("MORIX_WRITE_GOLDEN")) writePicture(golden, actual);
  std::string actualPath = dir + "/" + name + "_actual.png";
  writePicture(actualPath, actual);
  Picture expected;
  if (!readPicture(golden, expected)) return "no golden picture " + golden;
  size_t differing = differingPixels(actual, expected);
  if (differing == SIZE_MAX)
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
           " against " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  // A few edge pixels may move; a wrong glyph, colour or place moves many.
  if (differing * 50 > size_t(actual.width) * actual.height)
    return std::to_string(differing) + " pixels differ: see " + actualPath;
  return "";
}

} // namespace zelo::test
