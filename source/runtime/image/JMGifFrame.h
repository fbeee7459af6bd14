#pragma once
// One image of a GIF stream as the decoder reads it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelo {

struct JMGifFrame {
  uint16_t left = 0, top = 0, width = 0, height = 0;
  bool hasLocalTable = false, interlaced = false, sorted = false;
  // 2^((packed & 7) + 1), recorded even without a local table.
  int32_t localCount = 0;
  std::vector<uint8_t> localTable;
  // Colour indices row by row as stored; only the shown frame keeps them.
  std::vector<uint8_t> indices;
  // How many indices the LZW data filled; the rest stay transparent.
  size_t decoded = 0;
  // Graphic-control values of the extension that came before this image.
  bool hasControl = false;
  int32_t disposal = 0;
  bool userInput = false;
  bool transparent = false;
  uint16_t delay = 0;
  int32_t transparentIndex = 0;
};

} // namespace zelo
