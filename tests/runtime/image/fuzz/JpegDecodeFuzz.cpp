// libFuzzer entry: the JPEG decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzInit.h"
#include "JMJpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelo::BitmapData bitmap;
  zelo::decodeJPEGFromMemory(bitmap, data, size);
  return 0;
}
