#pragma once
// A colour as the engine passes it around: the packed word and its four
// channels as floats (0 to 1 in normal use).
#include <cstdint>

namespace zelo {

struct JMColor {
  uint32_t packed = 0; // 0xAARRGGBB
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  // Channels are scaled by 255, truncated and added, not masked: a channel
  // above 1 spills into the next byte, as scripts have come to expect.
  void setRGBA(float red, float green, float blue, float alpha);
  void setPacked(uint32_t value);
};

} // namespace zelo
