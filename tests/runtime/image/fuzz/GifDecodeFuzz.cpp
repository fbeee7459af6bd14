// libFuzzer entry: the engine's GIF decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzInit.h"
#include "JMGifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelo::BitmapData bitmap;
  zelo::decodeGIFFromMemory(bitmap, data, size);
  return 0;
}
