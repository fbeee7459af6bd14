/*
 * Converts between float channels and the packed word, storing both forms on each set so that they
 * describe the same colour. The float channels are kept as given, even outside 0 to 1.
 */
#include "JMColor.h"

#include <cmath>
#include <cstdint>

namespace zelo {

namespace {

// Truncation toward zero, with NaN and out-of-range floats held to a
// defined value instead of the undefined conversion.
int64_t scaledChannel(float channel) {
  double scaled = static_cast<double>(channel) * 255.0;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 9.0e18) return INT64_MAX;
  if (scaled <= -9.0e18) return INT64_MIN;
  return static_cast<int64_t>(scaled);
}

} // namespace

void JMColor::setRGBA(float red, float green, float blue, float alpha) {
  r = red;
  g = green;
  b = blue;
  a = alpha;
  uint64_t sum = (static_cast<uint64_t>(scaledChannel(alpha)) << 24) +
                 (static_cast<uint64_t>(scaledChannel(red)) << 16) +
                 (static_cast<uint64_t>(scaledChannel(green)) << 8) +
                 static_cast<uint64_t>(scaledChannel(blue));
  // Keeps the low 32 bits: red 2.0 scales to 510 (0x1FE), whose carry turns an alpha of 0xFF into
  // 0x00, giving 0x00FE0000 with green and blue 0.
  packed = static_cast<uint32_t>(sum);
}

void JMColor::setPacked(uint32_t value) {
  packed = value;
  r = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
  g = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
  b = static_cast<float>(value & 0xFF) / 255.0f;
  a = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
}

} // namespace zelo
