#include "JSPixelExport.h"

#include "JMBase64.h"
#include "JMJpegCodec.h"
#include "JMMemoryBudget.h"
#include "JMPngCodec.h"
#include "JSChargedText.h"
#include "JSMemoryFunctions.h"
#include "JSValueConvert.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

namespace {

// What an export holds of the budget; all of it goes back at its end.
class Charge {
public:
  explicit Charge(JSContextRef ctx) : m_ctx(ctx) {}
  ~Charge() { give(m_bytes); }
  Charge(const Charge&) = delete;
  Charge& operator=(const Charge&) = delete;

  bool take(uint64_t bytes) {
    if (!JSMemoryFunctions::reserve(m_ctx, bytes)) return false;
    m_bytes += bytes;
    return true;
  }
  void give(uint64_t bytes) { JMMemoryBudget::instance().release(keep(bytes)); }
  // Bytes whose charge someone else now releases.
  uint64_t keep(uint64_t bytes) {
    bytes = std::min(bytes, m_bytes);
    m_bytes -= bytes;
    return bytes;
  }

private:
  JSContextRef m_ctx;
  uint64_t m_bytes = 0;
};

bool opaque(const uint8_t* rgba, size_t length) {
  for (size_t i = 3; i < length; i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

// JPEG keeps no alpha: as a browser does, straight RGBA pixels are put
// onto opaque black first, in a copy; the script's pixels stay as they are.
std::vector<uint8_t> ontoBlack(const uint8_t* rgba, size_t length) {
  std::vector<uint8_t> copy(rgba, rgba + length);
  for (size_t i = 0; i + 3 < length; i += 4) {
    uint8_t* p = &copy[i];
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
    p[3] = 255;
  }
  return copy;
}

// The encoded picture, its block's charge (kept) held in charge; false
// when the budget refused. The block is charged as it grows: the new one
// before it is made, the old one until the next growth (its bytes move in
// between).
bool encode(const JSPixelExport::Picture& picture, Charge& charge, std::vector<uint8_t>& out, uint64_t& kept) {
  bool onBlack = picture.jpeg && !picture.dropAlpha && !opaque(picture.rgba, picture.length);
  if (onBlack && !charge.take(picture.length)) return false;
  uint64_t held = 0, before = 0;
  bool refused = false;
  JMEncoderGrowth grow = [&](size_t bytes) {
    if (!charge.take(bytes)) {
      refused = true;
      return false;
    }
    charge.give(before);
    before = held;
    held = bytes;
    return true;
  };
  if (picture.jpeg) {
    std::vector<uint8_t> black = onBlack ? ontoBlack(picture.rgba, picture.length) : std::vector<uint8_t>();
    out = encodeJPEGToMemory(picture.width, picture.height, 32, onBlack ? black.data() : picture.rgba,
                             picture.length, picture.quality, grow);
  } else {
    out = encodeRGBAToPNGMemory(picture.rgba, picture.length, picture.width, picture.height, grow);
  }
  charge.give(onBlack ? picture.length : 0);
  charge.give(before);
  kept = held;
  return !refused;
}

} // namespace

JSValueRef JSPixelExport::bytes(JSContextRef ctx, const Picture& picture) {
  Charge charge(ctx);
  std::vector<uint8_t> encoded;
  uint64_t kept = 0;
  if (!encode(picture, charge, encoded, kept) || encoded.empty()) return JSValueMakeNull(ctx);
  // The block keeps the encoder's charge until the script's buffer goes.
  uint64_t charged = charge.keep(kept), size = encoded.size();
  auto* raw = new std::vector<uint8_t>(std::move(encoded));
  std::shared_ptr<unsigned char[]> block(raw->data(), [raw, charged](unsigned char*) {
    delete raw;
    JMMemoryBudget::instance().release(charged);
  });
  return createJSArrayBufferSharing(std::move(block), size);
}

JSValueRef JSPixelExport::dataUrl(JSContextRef ctx, const Picture& picture) {
  Charge charge(ctx);
  std::vector<uint8_t> encoded;
  uint64_t kept = 0;
  if (!encode(picture, charge, encoded, kept)) return JSValueMakeNull(ctx);
  std::string prefix = picture.jpeg ? "data:image/jpeg;base64," : "data:image/png;base64,";
  if (encoded.empty()) return makeJSString(ctx, prefix.c_str());
  uint64_t textBytes = prefix.size() + base64EncodedSize(encoded.size());
  if (!charge.take(textBytes)) return JSValueMakeNull(ctx);
  std::string text(textBytes, '\0');
  std::copy(prefix.begin(), prefix.end(), text.begin());
  text.resize(prefix.size() + base64Encode(text.data() + prefix.size(), encoded.data(), encoded.size()));
  std::vector<uint8_t>().swap(encoded);
  charge.give(kept);
  // The string's own charge goes with the token the script never sees: at
  // the next collection.
  JSChargedText::Made made = JSChargedText::make(ctx, text.data(), text.size(), [&] {
    std::string().swap(text);
    charge.give(textBytes);
  });
  return made.string ? made.string : JSValueMakeNull(ctx);
}

} // namespace zelo
