// libFuzzer entry: the PNG decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzInit.h"
#include "JMPngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelo::BitmapData bitmap;
  zelo::decodePNGFromMemory(bitmap, data, size);
  return 0;
}
