#pragma once
// Scale and offset of the main canvas on the screen, set by the script
// through "morixConfig" "setScreenScale" and read by viewport and scissor.
// Thread: written on the script thread, read on the GL thread.
#include <atomic>

namespace zelo {

struct JMScreenPlacement {
  static std::atomic<float> scaleX;
  static std::atomic<float> scaleY;
  static std::atomic<float> offsetX;
  static std::atomic<float> offsetY;

  static void set(float sx, float sy, float ox, float oy) {
    scaleX = sx;
    scaleY = sy;
    offsetX = ox;
    offsetY = oy;
  }
};

} // namespace zelo
