/*
 * Turns an image upside down in its own memory by exchanging mirrored rows, four bytes at a time,
 * without a scratch row.
 */
#include "JMImageRows.h"

#include <cstdint>
#include <cstring>

namespace zelo {

namespace {

void swapRows(unsigned char* top, unsigned char* bottom, int stride) {
  int i = 0;
  for (; i + 4 <= stride; i += 4) {
    uint32_t a, b;
    // memcpy keeps these loads valid at any alignment.
    memcpy(&a, top + i, 4);
    memcpy(&b, bottom + i, 4);
    memcpy(top + i, &b, 4);
    memcpy(bottom + i, &a, 4);
  }
  for (; i < stride; ++i) {
    unsigned char t = top[i];
    top[i] = bottom[i];
    bottom[i] = t;
  }
}

} // namespace

void flipRowsVertically(void* pixels, int stride, int rows) {
  if (!pixels || stride < 1 || rows < 2) return;
  auto* base = static_cast<unsigned char*>(pixels);
  // With 5 rows the pairs are 0-4 and 1-3; row 2 stays.
  for (int i = 0; i < rows / 2; ++i) {
    swapRows(base + static_cast<size_t>(i) * stride,
             base + static_cast<size_t>(rows - 1 - i) * stride, stride);
  }
}

} // namespace zelo
