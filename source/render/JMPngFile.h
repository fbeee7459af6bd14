#pragma once
// RGBA8 PNG files for the headless harness: write what was drawn, read an
// expected picture back. Any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class JMPngFile {
public:
  // rgba holds width x height x 4 bytes, top row first.
  static bool write(const std::string& path, int32_t width, int32_t height,
                    const std::vector<unsigned char>& rgba);
  // False (outputs untouched) when the file is missing or not a PNG.
  static bool read(const std::string& path, int32_t& width, int32_t& height,
                   std::vector<unsigned char>& rgba);
};

} // namespace zelo
