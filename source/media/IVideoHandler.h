#pragma once
// What a video image asks of whatever produces its frames.
//
// Thread: render.
#include "BitmapData.h"

namespace zelo {

class IVideoHandler {
public:
  virtual ~IVideoHandler() = default;
  // A new frame may be taken.
  virtual bool isFrameUpdate() = 0;
  // Fills bitmap with the current frame (RGBA), sized to it.
  virtual void copyFrame(BitmapData& bitmap) = 0;
};

} // namespace zelo
