#pragma once
// What the GL stream needs of an engine image: its RGBA pixels for a
// texture upload, restored on demand and dropped afterwards. The image
// subsystem implements it.
#include <cstdint>

namespace zelo {

class IGLImage {
public:
  // Thread: the GL thread for every operation.
  virtual ~IGLImage() = default;
  // Reloads pixels that were released.
  virtual void gpuRestoreRes() = 0;
  // A video image copies its current frame into its pixels.
  virtual void refreshPixels() = 0;
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;
  // RGBA, 4 bytes a pixel, rows top to bottom; null when there are none.
  virtual const unsigned char* pixels() const = 0;
  virtual void releaseBitmapData() = 0;
  virtual void setPremultiplyAlpha(bool on) = 0;
  // Held from the restore to the release of an upload, so that no other
  // thread replaces or frees the pixels in between.
  virtual void lockPixels() {}
  virtual void unlockPixels() {}
};

} // namespace zelo
