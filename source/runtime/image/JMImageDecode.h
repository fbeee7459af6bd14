#pragma once
// The decoder is chosen by the data's first bytes: "GIF8", the PNG
// signature or a JPEG start-of-image marker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "BitmapData.h"

namespace zelo {

// Thread: any. True when out holds pixels; otherwise it has none and its
// type tells which format was recognised (kNone for none).
bool decodeImageByMagic(const unsigned char* bytes, size_t length, BitmapData& out);

// Decodes on the "image decode" worker, one picture after another in
// posting order; the bytes stay alive until then. The completion runs on
// that worker with the result (no pixels on failure) and must post onward
// itself. Without a worker the decode runs in the calling thread.
using ImageDecodeDone = std::function<void(BitmapData)>;
void decodeImageAsync(std::shared_ptr<const unsigned char[]> bytes, size_t length,
                      ImageDecodeDone done);

} // namespace zelo
