#pragma once
// The input bridge: takes touch events, device records and screen captures
// from the host (main thread or the capture queue) and delivers them to the
// script handlers on the script thread, as stamped posted tasks or, for
// touches in queue mode, through a queue the frame task empties once per
// frame. It has no script members.
#include "JMInputEvents.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zelo {

class JSInput {
public:
  struct QueuedTouch {
    int32_t action, id, x, y;
    bool mouse; // the window's mouse as a finger
  };

  // Thread: any. Made on first use.
  static JSInput* getInstance();

  // Thread: any ("morixConfig" setTouchMode from the script thread).
  void setTouchMode(bool queue) { m_queueMode = queue; }
  bool getTouchMode() const { return m_queueMode; }

  // Thread: main. False for a type above 17.
  bool onInputEvent(const inputEvent& event);
  bool onDeviceMotion(const DeviceMotionEvent& event);
  void onDeviceOrientation(const DeviceOrientationEvent& event);
  // Thread: main or the capture queue. Takes ownership of pixels (new[]).
  void captureScreenCallback(unsigned char* pixels, int length, int width, int height);

  // Thread: script. The touches queued since the last call, in order.
  const std::vector<QueuedTouch>& swapTouchQueue();

private:
  JSInput();
  static void deliver(const inputEvent& event);
  static void deliverMotion(const DeviceMotionEvent& event);
  static void deliverOrientation(const DeviceOrientationEvent& event);

  std::atomic<bool> m_queueMode{false};
  std::vector<QueuedTouch> m_filling;
  std::vector<QueuedTouch> m_emptying;
  std::recursive_mutex m_mutex;
};

} // namespace zelo
