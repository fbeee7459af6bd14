#pragma once
// Every service the engine asks of its host. The engine calls these through
// hostFunctions(); the host installs its own implementation at start, and
// until it does a default answers (see JMHost.cpp). This is the only way
// the engine reaches the host, so the engine never depends on it.
#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

class IHostFunctions {
public:
  using Task = std::function<void()>;
  virtual ~IHostFunctions() = default;

  // --- main thread -------------------------------------------------------
  // Thread: any. Runs JMMorix::onMainThreadCmd(cmd, a, b) on the main
  // thread later; never waits.
  virtual void postCmdToMainThread(int cmd, int a, int b) = 0;
  // Thread: any. Copies the text; shown later in the alert queue.
  virtual void alert(const char* text) = 0;
  // Thread: any. The report of a script error; occurrence counts the same
  // text in this run, 1 the first time. Shown as any alert unless the host
  // tells repeats apart.
  virtual void scriptError(const char* text, uint64_t occurrence) {
    (void)occurrence;
    alert(text);
  }
  // Thread: any. A line the log has just written that its level also shows
  // (levels 4 and 5). Shown as any alert unless the host tells it apart.
  virtual void logAlert(const char* text) { alert(text); }

  // --- script run loop (thread mode 2) ------------------------------------
  // Thread: script. Runs the 16 ms loop calling tick() until stopped.
  virtual void runJSLoop(const std::function<void()>& tick) = 0;
  // Thread: any. Sets the engine stop flag: the loop ends after one more tick.
  virtual void stopJSLoop() = 0;
  virtual void setEngineStopFlag(bool stop) = 0;
  virtual bool engineStopFlag() const = 0;
  // Thread: any. Runs the task once on the script run loop's next turn.
  virtual void postToJSLoop(Task task) = 0;
  // Thread: any. The frame task rests no more: whatever waits for its next
  // tick (the script run loop, the main thread's refresh) looks again now.
  virtual void wakeForFrame() = 0;

  // --- native views (main-thread requests, none answers) ------------------
  virtual void setScreenWakeLock(bool on) = 0;
  virtual void setSensorAble(bool on) = 0;
  virtual void setExternalLink(const std::string& url, int x, int y, int w, int h,
                               bool closeButton) = 0;
  virtual void closeExternalLink() = 0;
  virtual void showWebview() = 0;
  virtual void hideWebview() = 0;
  virtual void callWebviewJS(const std::string& function, const std::string& jsonParam,
                             const std::string& callback) = 0;
  virtual void captureScreen() = 0;
  virtual void setScreenOrientation(int orientation) = 0;
  // Thread: script. The reflection call; answers "{}" or {"v": value}.
  virtual std::string callMethod(int objectId, const std::string& className,
                                 const std::string& method, const std::string& jsonParam) = 0;

  // --- device information --------------------------------------------------
  virtual int64_t totalMemKB() = 0;
  virtual int64_t usedMemKB() = 0;      // INT64_MAX when unknown
  virtual int64_t availableMemKB() = 0; // INT64_MAX when unknown
  virtual float screenInch() = 0;
  virtual int networkType() = 0;
  virtual std::string appVersion() = 0;
  virtual std::string appLocalVersion() = 0;
  virtual std::string vendorUUID() = 0;
  virtual std::string deviceInfo() = 0;
};

// Thread: any. Never null.
IHostFunctions& hostFunctions();
// Thread: main, before the engine starts. Null restores the default.
void setHostFunctions(IHostFunctions* host);

} // namespace zelo
