#pragma once
// The Linux host's answer to every engine request: main-thread requests go
// through the bridge, alerts to the alert queue, the script run loop of
// thread mode 2 is a steady timer, device queries read /proc.
#include "IHostFunctions.h"
#include "JMHeadlessViews.h"
#include "JMScriptRunLoop.h"
#include "MainThreadBridge.h"
#include "Reflection.h"
#include "ZeloAlert.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class IWebView;

class JMLinuxHost : public IHostFunctions {
public:
  // (command, two parameters), run on the main thread.
  using MainCmdHandler = std::function<void(int cmd, int a, int b)>;

  // Thread: main. The cache root keeps the device id.
  explicit JMLinuxHost(std::string cacheRoot);
  ~JMLinuxHost() override;

  // Thread: main, before the engine starts.
  void setMainCmdHandler(MainCmdHandler handler);
  // Receives the script's orientation requests on the main thread.
  void setOrientationHandler(std::function<void(int code)> handler);
  // Receives the script's wake lock requests on the main thread; without
  // one they are only logged.
  void setWakeLockHandler(std::function<void(bool on)> handler) { m_wakeLock = std::move(handler); }
  void setScreenInfo(int width, int height, float scale);
  // The views laid over the game view; none (nullptr) means headless.
  void setNativeViews(INativeViews* views);
  INativeViews& views() { return m_views ? *m_views : m_headlessViews; }
  // (width, height) -> the current frame as RGBA rows, top row first; the
  // screen capture reads it on the main thread.
  using FrameReader = std::function<std::vector<unsigned char>(int& width, int& height)>;
  void setFrameReader(FrameReader reader) { m_frameReader = std::move(reader); }

  MainThreadBridge& bridge() { return m_bridge; }
  ZeloAlert& alertQueue() { return m_alerts; }
  Reflection& reflection() { return m_reflection; }
  JMScriptRunLoop& runLoop() { return m_runLoop; }
  // Thread: any. Copies of the last kKeptRequests things the main thread
  // has been asked, oldest first, and how many it has been asked in all,
  // for tests: a game may ask without end (a wake lock every frame).
  std::vector<std::string> requests() const;
  uint64_t requestCount() const;
  static constexpr size_t kKeptRequests = 256;

  void postCmdToMainThread(int cmd, int a, int b) override;
  void alert(const char* text) override;
  void scriptError(const char* text, uint64_t occurrence) override;
  void logAlert(const char* text) override;

  void runJSLoop(const std::function<void()>& tick) override;
  void stopJSLoop() override;
  void setEngineStopFlag(bool stop) override;
  bool engineStopFlag() const override;
  void postToJSLoop(Task task) override;
  void wakeForFrame() override;

  void setScreenWakeLock(bool on) override;
  void setSensorAble(bool on) override;
  void setExternalLink(const std::string& url, int x, int y, int w, int h,
                       bool closeButton) override;
  void closeExternalLink() override;
  void showWebview() override;
  void hideWebview() override;
  void callWebviewJS(const std::string& function, const std::string& jsonParam,
                     const std::string& callback) override;
  void captureScreen() override;
  void setScreenOrientation(int orientation) override;
  std::string callMethod(int objectId, const std::string& className, const std::string& method,
                         const std::string& jsonParam) override;

  int64_t totalMemKB() override;
  int64_t usedMemKB() override;
  int64_t availableMemKB() override;
  float screenInch() override { return 0; }
  int networkType() override;
  std::string appVersion() override;
  std::string appLocalVersion() override;
  std::string vendorUUID() override;
  std::string deviceInfo() override;

  static constexpr const char* kAppVersion = "1.0.0";
  static constexpr const char* kAppLocalVersion = "1";

private:
  // Thread: any. Records the request and runs it on the main thread.
  void request(std::string what, MainThreadBridge::Task task = {});
  // Thread: main.
  void deliverCapture();
  // Thread: main. Runs work on the window's web page, if there is one.
  static void withWebView(const std::function<void(IWebView&)>& work);

  std::string m_cacheRoot;
  MainThreadBridge m_bridge;
  JMHeadlessViews m_headlessViews;
  INativeViews* m_views = nullptr;
  FrameReader m_frameReader;
  ZeloAlert m_alerts{&m_headlessViews};
  Reflection m_reflection;
  JMScriptRunLoop m_runLoop;
  MainCmdHandler m_mainCmd;
  std::function<void(int code)> m_orientation;
  std::function<void(bool on)> m_wakeLock;
  std::atomic<int> m_width{0};
  std::atomic<int> m_height{0};
  std::atomic<float> m_scale{1.0f};
  mutable std::mutex m_mutex;
  std::deque<std::string> m_requests;
  uint64_t m_requestCount = 0;
  std::string m_uuid;
};

} // namespace zelo
