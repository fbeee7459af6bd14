#pragma once
// The render side of the frame hand-over. In thread mode 2 the script
// thread and the main thread share exactly one wait object and two command
// buffers:
//
//   count 0  idle: the script thread may hand over its next frame
//   count 1  a frame is handed over; the main thread runs it, then sets 0
//   count 2  the script thread posted a synchronous query; the main thread
//            runs it, then sets 0
//
// The script thread (submitFrame) waits for 0, swaps its buffer with the
// render buffer and sets 1; it never touches a buffer it has handed over.
// The main thread never waits longer than about one refresh, so a script
// thread that produces no frame cannot freeze the host. In thread mode 1
// there is no hand-over: renderFrame runs the script tick itself.
//
// The GL layer derives from this class and executes the buffers; this base
// carries the protocol, the pacing and the flags the engine sets.
#include "JMCommandBuffer.h"
#include "JMWaitSignal.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <mutex>

namespace zelo {

class JMIGLRender {
public:
  static constexpr uint32_t kCommandBufferSize = 102400;
  static constexpr uint32_t kCommandBufferGrowth = 1280;
  // The longest the main thread waits for a frame in one renderFrame call.
  static constexpr std::chrono::milliseconds kFrameWait{16};

  JMIGLRender();
  virtual ~JMIGLRender();

  // Thread: script (mode 2). Waits until the previous frame was taken, then
  // hands over the script's buffer; the script continues with the buffer the
  // render side emptied.
  void submitFrame(JMCommandBuffer& scriptBuffer, float* fps, float* frameMs);
  // Thread: script (mode 2). Has query run on the main thread and waits
  // for it; false when the render side stopped first or gave no answer
  // within the limit.
  bool runSyncQuery(std::function<void()> query,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

  // Thread: main. One display refresh.
  void renderFrame();
  // Thread: main. Runs a handed-over frame or a posted query without
  // waiting, in skip mode too (a stop must drain the hand-over). True when
  // something was served.
  bool serveHandOver();
  // Thread: main. Ends every wait: renderFrame returns at once from now on.
  void stopRender();
  // Thread: main. Drops GL objects and images of the previous context and
  // leaves skip mode.
  void clearAllData();
  // Thread: main, while no script thread runs. Back to idle with an empty
  // render buffer, for the next script thread.
  void resetHandOver();
  // Thread: main.
  void setSkipMode(bool skip) { m_skip = skip; }
  bool skipMode() const { return m_skip; }
  // Thread: any.
  int waitCount() { return m_wait.getCount(); }
  JMWaitSignal& waitSignal() { return m_wait; }
  bool stopped() const { return m_exit; }
  // Thread: main. Touch times drive the pacing of limit mode 2.
  void setLastTouchTime(double ms) { m_lastTouch = ms; }
  // Thread: main (mode 1). Runs GL commands the script wrote this frame.
  void executeNow(JMCommandBuffer& buffer) { runCommandBuffer(buffer); }
  // Thread: main, once after the engine started.
  virtual void probeGL() {}
  // Thread: main (mode 1). The image release time set by "morixConfig".
  virtual void setImageReleaseSpaceTime(int32_t milliseconds) { (void)milliseconds; }
  // Thread: script. Logs the pixel memory of every engine image.
  virtual void printImageMemory(const std::string& reportPath) { (void)reportPath; }
  // Thread: any. Frames the render side has run.
  uint64_t framesRendered() const { return m_frames; }
  // Thread: any. Frames that changed the picture: the ones a window shows.
  uint64_t framesDrawn() const { return m_framesDrawn; }
  // Thread: any. Refreshed every 10 frames from the delays between them.
  double fps() const { return m_fps; }
  double averageFrameTime() const { return m_frameMs; }

  // Hooks of the GL layer into the script runtime's frame flush.
  // Thread: script, at the start of every flush (both modes).
  virtual void onScriptFlush() {}
  // Thread: script (mode 2). Moves the words the script wrote since the last
  // move into the runtime's command buffer.
  virtual void moveScriptCommands(JMCommandBuffer& into) { (void)into; }
  // Thread: main (mode 1). Runs the words the script wrote since the last run.
  virtual void runScriptCommands() {}

  // Shown while not 0 ("PerfShow").
  std::atomic<float> overlayValue{0.0f};
  // GL capability bits of the probe ("morixConfig".glCaps).
  std::atomic<int32_t> glCaps{0};

protected:
  // Thread: main. Executes one handed-over command buffer.
  virtual void runCommandBuffer(JMCommandBuffer& buffer) { (void)buffer; }
  // Thread: main.
  virtual void onClearAllData() {}
  virtual void drawOverlay() {}
  // Thread: main, after a frame ran: whether it changed the picture since
  // the previous call. Without a GL layer every frame counts.
  virtual bool frameDrew() { return true; }
  // Thread: main, after each frame ran; frames counts them, this one included.
  virtual void afterFrame(uint64_t frames) { (void)frames; }
  // Thread: script (mode 2), inside submitFrame while the render side is
  // idle: the one moment it may write what the render side reads.
  virtual void onHandOver() {}

private:
  // Waits (bounded) until the count is at least 1; serves queries on the way.
  bool waitForFrame();
  void runHandedOver();
  void runQuery();
  // Thread: main. A frame ran: its delay to the previous one feeds the
  // overlay's entry 0 and, every 10 frames, the fps and average.
  void noteFrameDelay(uint64_t frameNumber);
  void pace(double frameStart);

  JMWaitSignal m_wait;
  std::unique_ptr<JMCommandBuffer> m_renderBuffer;
  std::mutex m_queryMutex;
  std::function<void()> m_query;
  std::atomic<bool> m_skip{false};
  std::atomic<bool> m_exit{false};
  std::atomic<double> m_lastTouch{0};
  std::atomic<uint64_t> m_frames{0};
  std::atomic<uint64_t> m_framesDrawn{0};
  std::atomic<double> m_fps{0};
  std::atomic<double> m_frameMs{0};
  double m_lastFrameTime = 0;
  double m_frameDelaySum = 0;
};

// The process-wide render object (one at a time).
std::shared_ptr<JMIGLRender> currentRender();
void setCurrentRender(std::shared_ptr<JMIGLRender> render);

// How the runtime object makes its render object; the host installs the GL
// one, the default gives the bare protocol.
using JMRenderFactory = std::function<std::shared_ptr<JMIGLRender>()>;
void setRenderFactory(JMRenderFactory factory);
std::shared_ptr<JMIGLRender> makeRender();

} // namespace zelo
