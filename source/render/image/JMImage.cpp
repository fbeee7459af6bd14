/*
 * Keeps an image's pixels in step with the source they can be rebuilt from. A load hands over
 * either a decoded bitmap with its encoded bytes or raw pixels with a restore path, and that
 * choice decides how a later restore refills the bitmap. Uploads and read-back both go through the
 * same restore, which also applies premultiplication at most once per set of pixels. The mutex is
 * recursive, so a caller that already holds it through lockPixels can still call these methods.
 */
#include "JMImage.h"

#include <cstring>

#include "JMBuffer.h"
#include "JMFileUtil.h"
#include "JMImageDecode.h"
#include "JMImageTokens.h"
#include "JMLog.h"

namespace zelo {

JMImage::~JMImage() {
  // A zero token means none was set, so there is nothing to unregister.
  if (m_token) JMImageTokens::instance().unregisterImage(m_token);
}

int32_t JMImage::width() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_kBitmapData.m_nWidth;
}

int32_t JMImage::height() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_kBitmapData.m_nHeight;
}

const unsigned char* JMImage::pixels() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The lock ends on return, so the pointer stays valid only while the caller itself holds
  // lockPixels or otherwise keeps the pixels from being released or replaced.
  return m_kBitmapData.pixels();
}

uint64_t JMImage::pixelBytes() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_kBitmapData.hasPixels() ? m_kBitmapData.byteLength() : 0;
}

void JMImage::releaseBitmapData() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_kBitmapData.releasePixels();
  // The flag describes the pixels just dropped; restored ones start out straight and must be
  // multiplied again.
  m_bPremultiplied = false;
}

void JMImage::setPremultiplyAlpha(bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_bPremultiplyAlpha = on;
}

void JMImage::setImageID(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_nID = id;
  m_kBitmapData.m_nImageID = id;
}

void JMImage::setUrl(const std::string& url) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_sUrl = url;
}

std::string JMImage::url() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_sUrl;
}

void JMImage::takeDecoded(BitmapData bitmap, std::shared_ptr<const unsigned char[]> encoded,
                          size_t length) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The incoming bitmap carries its own image ID, so the one already assigned is saved across the
  // move.
  int32_t id = m_kBitmapData.m_nImageID;
  m_kBitmapData = std::move(bitmap);
  m_kBitmapData.m_nImageID = id;
  m_encoded = std::move(encoded);
  m_nEncodedLength = length;
  m_bRawData = false;
  m_bPremultiplied = false;
}

void JMImage::takeRaw(int32_t width, int32_t height, std::unique_ptr<unsigned char[]> pixels,
                      const std::string& restorePath) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_kBitmapData.releasePixels();
  m_kBitmapData.m_nWidth = width;
  m_kBitmapData.m_nHeight = height;
  m_kBitmapData.m_nBpp = 32;
  // Raw script pixels are never premultiplied, whatever came before.
  m_kBitmapData.m_nImageType = BitmapData::kNone;
  m_kBitmapData.m_pImageData = std::move(pixels);
  m_sRestorePath = restorePath;
  m_encoded.reset();
  m_nEncodedLength = 0;
  m_bRawData = true;
  m_bPremultiplied = false;
}

// Scales the colour bytes in place, rounding down: 200 at alpha 128 becomes 100. A second pass
// would give 50, so callers must track whether it has run.
bool JMImage::premultiplyBitmapAlpha(BitmapData& bitmap) {
  if (bitmap.m_nImageType != BitmapData::kPng && bitmap.m_nImageType != BitmapData::kGif)
    return false;
  unsigned char* p = bitmap.pixels();
  if (!p) return true;
  uint64_t count = bitmap.byteLength() / 4;
  for (uint64_t i = 0; i < count; ++i, p += 4) {
    unsigned a = p[3];
    if (a == 255) continue;
    p[0] = static_cast<unsigned char>(p[0] * a / 255);
    p[1] = static_cast<unsigned char>(p[1] * a / 255);
    p[2] = static_cast<unsigned char>(p[2] * a / 255);
  }
  return true;
}

bool JMImage::restore() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return restoreLocked();
}

bool JMImage::restoreLocked() {
  if (!m_kBitmapData.hasPixels()) {
    // Cleared before the source is read, so a failed restore can't leave the flag set without
    // pixels.
    m_bPremultiplied = false;
    if (m_bRawData) {
      JMBuffer bytes;
      if (!readFileToBuffer(m_sRestorePath.c_str(), bytes, false)) {
        logError("JMImage::gpuRestoreRes load file error url=%s", m_sRestorePath.c_str());
        return false;
      }
      if (bytes.length() <= 0 || static_cast<uint64_t>(bytes.length()) != m_kBitmapData.byteLength()) {
        logError("JMImage::gpuRestoreRes image lenght != buffer.lenght");
        return false;
      }
      m_kBitmapData.m_pImageData.reset(new unsigned char[bytes.length()]);
      memcpy(m_kBitmapData.pixels(), bytes.data(), bytes.length());
    } else {
      if (!m_encoded) {
        logError("JMImage::gpuRestoreRes load file error url=%s", m_sUrl.c_str());
        return false;
      }
      BitmapData decoded;
      if (!decodeImageByMagic(m_encoded.get(), m_nEncodedLength, decoded)) {
        logError("JMImage::gpuRestoreRes decode image error url=%s", m_sUrl.c_str());
        return false;
      }
      decoded.m_nImageID = m_kBitmapData.m_nImageID;
      m_kBitmapData = std::move(decoded);
    }
  }
  // Also reached when pixels were already present, so turning the option on after a load takes
  // effect at the next restore. For other image types the call returns false and the flag stays
  // clear.
  if (m_bPremultiplyAlpha && !m_bPremultiplied)
    m_bPremultiplied = premultiplyBitmapAlpha(m_kBitmapData);
  return true;
}

bool JMImage::copyRect(int32_t x, int32_t y, int32_t w, int32_t h,
                       std::vector<unsigned char>& out) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  int64_t width = m_kBitmapData.m_nWidth, height = m_kBitmapData.m_nHeight;
  // The sums are 64-bit because x = 10 with w = 2147483647 would overflow 32 bits and could slip
  // past the check. Testing before the restore spares a decode for a bad rectangle; zero width or
  // height passes.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x >= width || y >= height ||
      int64_t{x} + w > width || int64_t{y} + h > height)
    return false;
  if (!restoreLocked()) return false;
  out.resize(static_cast<size_t>(w) * h * 4);
  // Output rows are packed w pixels wide while source rows step by the full image width: with
  // width 100, x = 10 and source row 2, copying starts at byte (200 + 10) * 4 = 840.
  for (int32_t row = 0; row < h; ++row)
    memcpy(out.data() + static_cast<size_t>(row) * w * 4,
           m_kBitmapData.pixels() + (static_cast<size_t>(y + row) * width + x) * 4,
           static_cast<size_t>(w) * 4);
  return true;
}

} // namespace zelo
