#pragma once
// The size of the last rendered line and the pixels it lies in: 32-bit
// values row after row, width a row, bytes R, G, B, A in memory.
#include <cstdint>

namespace zelo {

struct JMTextBitmap {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* pixels = nullptr; // the renderer's text pixel buffer, not owned
};

} // namespace zelo
