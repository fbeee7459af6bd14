#pragma once
// A picture's straight RGBA pixels encoded for an export (a data URL or a
// blob's bytes), with every block made on the way charged to the memory
// budget while it lives: a JPEG's copy on black, the encoder's growing
// output, the base64 text and the engine's copies of the string. An export
// that has no room, even after a collection, is refused with null.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <cstdint>

namespace zelo {

class JSPixelExport {
public:
  struct Picture {
    const uint8_t* rgba = nullptr;
    size_t length = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool jpeg = false;
    int32_t quality = 0;  // JPEG, 1 to 100
    // JPEG: the colours kept as they are, alpha dropped, instead of the
    // pixels put onto opaque black.
    bool dropAlpha = false;
  };

  // The encoded bytes as an ArrayBuffer, charged until it is collected.
  static JSValueRef bytes(JSContextRef ctx, const Picture& picture);
  // "data:image/png;base64,..." (or image/jpeg); the prefix alone when the
  // encoder fails.
  static JSValueRef dataUrl(JSContextRef ctx, const Picture& picture);
};

} // namespace zelo
