#pragma once
// An engine image: the RGBA pixels a texture upload reads, where they come
// back from once released, and whether to premultiply them.
//
// Pixels are released after every upload and by time; restoring decodes
// the image's own encoded bytes again (kept compressed, so no file or
// resource is touched from the GL thread), or reads its raw restore file.
// Every operation takes the image's lock: in thread mode 2 the script
// thread (loads, read-back) and the GL thread (restore, upload, release)
// never meet inside the pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BitmapData.h"
#include "IGLImage.h"

namespace zelo {

class JMImage : public IGLImage {
public:
  JMImage() = default;
  ~JMImage() override;

  // IGLImage. Thread: the GL thread, or the script thread for read-back.
  void gpuRestoreRes() override { restore(); }
  void refreshPixels() override {}
  int32_t width() const override;
  int32_t height() const override;
  const unsigned char* pixels() const override;
  void releaseBitmapData() override;
  void setPremultiplyAlpha(bool on) override;
  void lockPixels() override { m_mutex.lock(); }
  void unlockPixels() override { m_mutex.unlock(); }
  virtual bool isVideoFrame() const { return false; }

  // Makes the pixels present (premultiplied once when flagged); false when
  // they cannot be had.
  bool restore();
  // Copies w x h pixels at (x, y), restoring first; false when the
  // rectangle is outside the image or there are no pixels.
  bool copyRect(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<unsigned char>& out);

  // Thread: script, before registration or under the manager's care.
  // Takes decoded pixels; encoded are the bytes they came from.
  void takeDecoded(BitmapData bitmap, std::shared_ptr<const unsigned char[]> encoded,
                   size_t length);
  // Takes raw RGBA pixels; restoring reads restorePath.
  void takeRaw(int32_t width, int32_t height, std::unique_ptr<unsigned char[]> pixels,
               const std::string& restorePath);
  void setImageID(int32_t id);
  int32_t id() const { return m_nID; }
  void setUrl(const std::string& url);
  std::string url() const;
  // Registration time with the manager (ms), and the GL-stream token.
  void setLastUseTime(double ms) { m_dLastUseTime = ms; }
  double lastUseTime() const { return m_dLastUseTime; }
  void setToken(uint64_t token) { m_token = token; }
  // Bytes the pixels take now (0 without pixels).
  uint64_t pixelBytes() const;

  // premultiplyBitmapAlpha: PNG and GIF pixels only; true when it applied.
  static bool premultiplyBitmapAlpha(BitmapData& bitmap);

protected:
  // The pixels, for a subclass that fills them itself; the caller holds
  // the image's lock.
  BitmapData& bitmapLocked() { return m_kBitmapData; }

private:
  bool restoreLocked();

  mutable std::recursive_mutex m_mutex;
  double m_dLastUseTime = 0;
  BitmapData m_kBitmapData;
  std::string m_sUrl;
  std::shared_ptr<const unsigned char[]> m_encoded;
  size_t m_nEncodedLength = 0;
  std::string m_sRestorePath;
  bool m_bRawData = false;
  int32_t m_nID = -1;
  bool m_bPremultiplyAlpha = false;
  // The pixels present now were premultiplied already.
  bool m_bPremultiplied = false;
  uint64_t m_token = 0;
};

} // namespace zelo
