#pragma once
// The script runtime: owns the script-thread driver and through it the
// script context, holds the fourteen handlers "morix" fills, keeps the GL
// command buffers of each frame and runs the frame task once per tick.
//
// Threads: start, stop and reload run on the main thread; the frame task,
// onThreadStart, onThreadExit and every posted task run on the script
// thread (the main thread in mode 1). Host events arrive on the main thread
// and only post.
//
// Every task that reaches the script thread through this runtime carries
// the context generation it was posted for; a task of an earlier context
// (a reload happened in between) is dropped without running, so it frees
// its native memory and never touches the new context or the dead one.
#include "IMorixThreadCmdMgr.h"
#include "JMCommandBuffer.h"
#include "JSThreadInterface.h"
#include "JSValueSlot.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zelo {

class JMFileSource;
class JMOrderResManager;
class JSIOSEditBox;
struct DeviceMotionEvent;
struct DeviceOrientationEvent;

class JMScriptRuntime : public IMorixThreadCmdMgr {
public:
  enum Slot {
    kFrame, kDraw, kResize, kBlur, kFocus, kMouse, kKey, kTouch, kDeviceMotion, kCapture,
    kNetwork, kBack, kGetWorldTransform, kSetWorldTransform, kSlotCount
  };
  static constexpr uint32_t kSecondaryBufferSize = 2048;
  static constexpr size_t kMotionValues = 10;

  // Thread: any. The one script runtime, or null.
  static JMScriptRuntime* getInstance();

  // The media layer (sound) sits above the runtime and plugs in here.
  // Thread: main, before the engine starts.
  struct MediaLayer {
    std::function<void()> start;                 // main, at construction
    // main, at destruction once no script runs: its threads are joined
    std::function<void()> stop;
    std::function<void(int frameCount)> frame;   // script, every frame
    std::function<bool()> busy;                  // script: frames may not rest
    std::function<void()> threadExit;            // script, at thread exit
    std::function<void()> interruptionEnded;     // script, posted
    std::function<void(bool began)> interruption; // main, output off or back
  };
  static void provideMediaLayer(MediaLayer layer);

  // Thread: main.
  JMScriptRuntime();
  ~JMScriptRuntime() override;
  void init(JMFileSource* files, IMorixThreadCmdMgr* target);
  void start(const char* startScript);
  // threadEnded runs once the script thread has ended, before its context
  // is released.
  void stop(const std::function<void()>& threadEnded = {});
  void reload();

  // IMorixThreadCmdMgr. Thread: any.
  void postToScriptThread(const std::function<void()>& task) override;
  void postToTarget1(const std::function<void()>&) override {}
  void postToTarget2(const std::function<void()>&) override {}

  // Thread: any. What script objects and the input bridge post through:
  // the command target given to init, stamped with the context generation.
  IMorixThreadCmdMgr* commandTarget();
  // Thread: any. Runs task on the script thread through the driver, only if
  // the context it was posted for is still the current one.
  void postStamped(std::function<void()> task);
  uint64_t generation() const { return m_generation.load(); }

  // Thread: script.
  JSValueSlot& slot(Slot which) { return m_slots[which]; }
  std::mutex& backMutex() { return m_backMutex; }
  bool runOnce() { return m_driver->runOnce(); }
  bool runFrame();
  // Thread mode 2: moves the script's GL words into the command buffer.
  void flushRootCommandEncoder();
  JMCommandBuffer& commandBuffer() { return *m_commandBuffer; }
  // Thread: script, inside the frame task. The ticks skip the frame task
  // for up to ms (as long as anything else wakes it when negative), while
  // the draw handler is still draw: a page that asked for no animation
  // frame and has no timer due sooner. False when refused.
  bool restFrames(double ms, JSValueRef draw);
  // Thread: any. Ends a rest: something was posted to the script thread,
  // or input or a resize waits for the next frame.
  void wakeFrames();
  // Thread: any. The end of the frame task's rest; a time in the past when
  // it does not rest.
  std::chrono::steady_clock::time_point restingUntil() const;
  JMCommandBuffer& secondaryBuffer() { return m_secondary; }
  // The device-motion buffer: a script ArrayBuffer (or view) of at least ten
  // 32-bit values, protected while held, released at thread exit.
  bool setMotionBuffer(JSContextRef ctx, JSValueRef value);
  uint32_t* motionBuffer() const { return m_motionWords; }

  // Host events. Thread: main.
  void onDeviceOrientation(const DeviceOrientationEvent& event);
  void onDeviceMotion(const DeviceMotionEvent& event);
  void onNetworkChange(int state);
  void onMemoryWarning();
  void onAudioInterruptionBegan();
  // The interruption is over.
  void onAudioInterruption();

  // The text input box whose "focus" ran last, unless a "blur" ran since or
  // it was collected, with the token its posted input events check.
  struct CurrentInput {
    JSIOSEditBox* input = nullptr;
    std::weak_ptr<int> token;
  };
  // Thread: script. Null input clears it.
  void setCurrentInput(JSIOSEditBox* input, std::weak_ptr<int> token);
  // Thread: script. Clears it only while input is the current one.
  void forgetInput(const JSIOSEditBox* input);
  // Thread: any.
  CurrentInput currentInput() const;

  // Thread: any.
  int state() const { return m_state.load(); }
  int frameCount() const { return m_frameCount.load(); }
  // Thread: any. Script frames that have run to their end.
  int framesDone() const { return m_framesDone.load(); }
  JSThreadInterface* driver() { return m_driver.get(); }
  JMOrderResManager* callbackTable() { return m_callbacks.get(); }
  const std::string& startScript() const { return m_startScript; }
  JMFileSource* fileSource() const { return m_files; }

private:
  class StampedTarget;

  void onThreadStart();
  void onThreadExit();
  void runStartScripts();
  void evaluateFile(const std::string& name, bool asStartScript);
  void flush();
  void runCommandsNow();
  void deliverQueuedTouches();
  void trimHeapAside();
  void releaseMotionBuffer();
  // Thread: main. Bounded: serves the hand-over until the script thread has
  // left, then makes sure no wait can block it.
  void drainScriptThread();

  std::unique_ptr<JMCommandBuffer> m_commandBuffer;
  JMCommandBuffer m_secondary;
  std::unique_ptr<JSThreadInterface> m_driver;
  JSValueSlot m_slots[kSlotCount];
  std::mutex m_backMutex;
  std::string m_startScript;
  JMFileSource* m_files = nullptr;
  IMorixThreadCmdMgr* m_target = nullptr;
  std::unique_ptr<StampedTarget> m_stamped;
  JSValueRef m_motionValue = nullptr;
  uint32_t* m_motionWords = nullptr;
  std::atomic<int> m_frameCount{0};
  std::atomic<int> m_framesDone{0};
  // A rest holds until m_restUntil (steady nanoseconds, 0: none) unless a
  // wake came after the frame before the one that asked for it ended: the
  // tasks run between two frames may have posted more.
  std::atomic<int64_t> m_restUntil{0};
  std::atomic<uint64_t> m_wakes{0};
  std::atomic<uint64_t> m_restWakes{0};
  uint64_t m_frameWakes = 0;
  std::atomic<int> m_state{0};
  std::atomic<uint64_t> m_generation{0};
  std::unique_ptr<JMOrderResManager> m_callbacks;
  std::unique_ptr<JMWorkerThread> m_heapTrimmer;
  mutable std::mutex m_inputMutex;
  CurrentInput m_currentInput;
};

} // namespace zelo
