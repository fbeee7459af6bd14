#pragma once
// Golden comparisons of rendered text, by coverage with a tolerance, since
// anti-aliasing moves by a step or two between FreeType versions.
#include "PngPicture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zelo::test {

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
