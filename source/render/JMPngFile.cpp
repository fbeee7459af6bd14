/*
 * Writes and reads whole pictures through libpng's simplified API, with a png_image on the stack
 * that is zeroed and given its version before each use. Both ways use tightly packed RGBA rows.
 */
#include "JMPngFile.h"

#include <png.h>

#include <cstring>

#include "JMLog.h"

namespace zelo {

bool JMPngFile::write(const std::string& path, int32_t width, int32_t height,
                      const std::vector<unsigned char>& rgba) {
  // Widened before multiplying: 32768 x 32768 x 4 is 2^32, too large for 32 bits.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    logError("JMPngFile::write bad picture for %s", path.c_str());
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // The row stride of 0 lets libpng work it out from width and format.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    logError("JMPngFile::write %s: %s", path.c_str(), image.message);
    return false;
  }
  return true;
}

bool JMPngFile::read(const std::string& path, int32_t& width, int32_t& height,
                     std::vector<unsigned char>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  // The size depends on the format set above: 2 x 3 in RGBA takes 24 bytes.
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // Outputs are assigned only once decoding has succeeded, so a failure leaves them alone.
  width = static_cast<int32_t>(image.width);
  height = static_cast<int32_t>(image.height);
  rgba = std::move(pixels);
  return true;
}

} // namespace zelo
