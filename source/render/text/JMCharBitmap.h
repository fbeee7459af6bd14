#pragma once
// One character of a line being rendered: its metrics at the current size
// and a top-down copy of its 8-bit coverage, exactly width bytes a row.
#include <cstdint>
#include <vector>

namespace zelo {

struct JMCharBitmap {
  int32_t advance = 0;
  int32_t lineHeight = 0;
  int32_t width = 0;
  int32_t rows = 0;
  int32_t left = 0;          // horizontal bearing
  int32_t top = 0;           // rows from the line's top to the first row
  int32_t underlineRow = 0;
  int32_t underlineThickness = 0;
  std::vector<uint8_t> coverage;
};

} // namespace zelo
