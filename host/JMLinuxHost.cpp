/*
 * Serves the engine's host requests by moving work to the thread it belongs to. Requests for the
 * screen, sensor and web page go through request, which records them and posts a task to the
 * bridge; alerts and main commands are posted without a record. Work for the script thread goes to
 * the run loop instead. Memory, network, version and id queries, and callMethod, are answered
 * directly on the calling thread. Handlers and the web page are looked up when a task runs, and a
 * missing one is skipped.
 */
#include "JMLinuxHost.h"

#include "JMAssetPath.h"
#include "JMDeviceInfo.h"
#include "IWebView.h"
#include "JMLog.h"
#include "JMScriptText.h"
#include "JMScriptRuntime.h"
#include "JSInput.h"
#include "NativeClasses.h"
#include "ZeloDeviceSensor.h"
#include "morixRuntime.h"

namespace zelo {

JMLinuxHost::JMLinuxHost(std::string cacheRoot) : m_cacheRoot(std::move(cacheRoot)) {
  // The lambda asks views() at each use, so views set after construction are picked up.
  registerNativeClasses(m_reflection, m_bridge, [this]() -> INativeViews& { return views(); });
}

void JMLinuxHost::setNativeViews(INativeViews* views) {
  m_views = views;
  // The alert queue holds its own pointer and must be switched along with m_views; null is
  // replaced by the headless views.
  m_alerts.setViews(views ? views : &m_headlessViews);
}

JMLinuxHost::~JMLinuxHost() {
  // Only the registered host clears the registration; another host registered since then stays in
  // place.
  if (&hostFunctions() == this) setHostFunctions(nullptr);
}

void JMLinuxHost::setMainCmdHandler(MainCmdHandler handler) { m_mainCmd = std::move(handler); }

void JMLinuxHost::setOrientationHandler(std::function<void(int code)> handler) {
  m_orientation = std::move(handler);
}

void JMLinuxHost::setScreenInfo(int width, int height, float scale) {
  m_width = width;
  m_height = height;
  m_scale = scale;
}

std::vector<std::string> JMLinuxHost::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_requests.begin(), m_requests.end()};
}

uint64_t JMLinuxHost::requestCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requestCount;
}

void JMLinuxHost::request(std::string what, MainThreadBridge::Task task) {
  {
    // After 300 requests the list holds the last 256 while the count says 300. The lock ends
    // before the post, so the bridge is not called with it held.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(what);
    if (m_requests.size() > kKeptRequests) m_requests.pop_front();
    ++m_requestCount;
  }
  m_bridge.post([what = std::move(what), task = std::move(task)] {
    JM_LOG_INFO("host request %s", what.c_str());
    if (task) task();
  });
}

void JMLinuxHost::postCmdToMainThread(int cmd, int a, int b) {
  m_bridge.post([this, cmd, a, b] {
    if (m_mainCmd) m_mainCmd(cmd, a, b);
  });
}

void JMLinuxHost::alert(const char* text) {
  // The text is copied because the caller's pointer may be gone when the task runs; null becomes
  // an empty text.
  m_bridge.post([this, copy = std::string(text ? text : "")] { m_alerts.alert(copy); });
}

void JMLinuxHost::scriptError(const char* text, uint64_t occurrence) {
  // The first occurrence is told; from the second on the alert is marked as a repeat.
  ZeloAlert::Kind kind = occurrence > 1 ? ZeloAlert::Kind::kRepeat : ZeloAlert::Kind::kTold;
  m_bridge.post([this, copy = std::string(text ? text : ""), kind] { m_alerts.alert(copy, kind); });
}

void JMLinuxHost::logAlert(const char* text) {
  m_bridge.post([this, copy = std::string(text ? text : "")] {
    m_alerts.alert(copy, ZeloAlert::Kind::kLogLine);
  });
}

void JMLinuxHost::runJSLoop(const std::function<void()>& tick) {
  // The second function tells the loop until when the script rests; without a runtime it gives the
  // clock's default time point.
  m_runLoop.run(tick, [] {
    JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
    return runtime ? runtime->restingUntil() : JMScriptRunLoop::Clock::time_point();
  });
  // Native views belong to the context that just ended.
  m_bridge.post([this] {
    m_alerts.reset();
    m_reflection.clearReflectionObjects();
  });
}

void JMLinuxHost::stopJSLoop() { m_runLoop.stop(); }
void JMLinuxHost::setEngineStopFlag(bool stop) { m_runLoop.setStopFlag(stop); }
bool JMLinuxHost::engineStopFlag() const { return m_runLoop.stopFlag(); }
void JMLinuxHost::postToJSLoop(Task task) { m_runLoop.post(std::move(task)); }

void JMLinuxHost::wakeForFrame() {
  m_runLoop.wake();
  m_bridge.wakeMainThread();
}

void JMLinuxHost::setScreenWakeLock(bool on) {
  request(on ? "wakeLock on" : "wakeLock off", [this, on] {
    if (m_wakeLock) m_wakeLock(on);
  });
}
void JMLinuxHost::setSensorAble(bool on) {
  request(on ? "sensor on" : "sensor off", [on] {
    ZeloDeviceSensor& sensor = ZeloDeviceSensor::GetInstance();
    if (on) {
      // The sensor is made active before the start and inactive after the stop, so both calls run
      // while it is active.
      sensor.active(true);
      sensor.start();
    } else {
      sensor.stop();
      sensor.active(false);
    }
  });
}

void JMLinuxHost::setExternalLink(const std::string& url, int x, int y, int w, int h,
                                  bool closeButton) {
  char geometry[96];
  // Credentials are masked only in the recorded and logged text; the view gets the full url. Four
  // ints of at most 11 characters and the fixed text fit in the 96 bytes.
  snprintf(geometry, sizeof geometry, " %d,%d %dx%d close=%d", x, y, w, h, closeButton ? 1 : 0);
  request(">>>>showExternalWebview url=" + maskUrlCredentials(url) + geometry,
          [=] { withWebView([&](IWebView& view) { view.showWebView(url, x, y, w, h, closeButton); }); });
}

void JMLinuxHost::closeExternalLink() {
  request("closeWebview", [] { withWebView([](IWebView& view) { view.closeWebView(); }); });
}

void JMLinuxHost::showWebview() {
  request("showWebview 1", [] { withWebView([](IWebView& view) { view.setShown(true); }); });
}

void JMLinuxHost::hideWebview() {
  request("showWebview 0", [] { withWebView([](IWebView& view) { view.setShown(false); }); });
}

// A hidden page gets nothing: the call text is only logged, its parameter
// as a string literal that no quote in the JSON can end.
void JMLinuxHost::callWebviewJS(const std::string& function, const std::string& jsonParam,
                                const std::string& callback) {
  request("callWebviewJS " + function, [=] {
    JM_LOG_ERROR("****runtimeJSCallWebviewJS [%s] [%s] [%s]", function.c_str(), jsonParam.c_str(),
                 callback.c_str());
    // Whether the page is shown is tested here on the main thread, when the call runs, not when
    // the script made it.
    morixRuntime* facade = morixRuntime::GetIOSMorixRuntime();
    IWebView* view = facade ? facade->webView() : nullptr;
    if (view && view->isShown()) {
      view->callWebviewJS(function, jsonParam, callback);
      return;
    }
    std::string call = function + "(" + scriptStringLiteral(jsonParam) + ");";
    JM_LOG_INFO("morixCallZeloBroswerJS %s", call.c_str());
  });
}

// Without a window there is no web page: the request is only logged.
void JMLinuxHost::withWebView(const std::function<void(IWebView&)>& work) {
  morixRuntime* facade = morixRuntime::GetIOSMorixRuntime();
  if (IWebView* view = facade ? facade->webView() : nullptr) work(*view);
}

void JMLinuxHost::captureScreen() {
  request("captureScreen", [this] { deliverCapture(); });
}

// The frame's pixels with colour premultiplied by alpha, rows of width * 4
// bytes, top row first; the script gets them as an array buffer.
void JMLinuxHost::deliverCapture() {
  int width = 0, height = 0;
  // Without a reader the sizes stay 0, so the check below fails and the script gets no callback.
  std::vector<unsigned char> pixels = m_frameReader ? m_frameReader(width, height)
                                                    : std::vector<unsigned char>();
  size_t length = static_cast<size_t>(width) * height * 4;
  if (width <= 0 || height <= 0 || pixels.size() != length) {
    JM_LOG_ERROR("JMLinuxHost::captureScreen no frame to capture");
    return;
  }
  auto* bytes = new unsigned char[length];
  for (size_t i = 0; i < length; i += 4) {
    unsigned alpha = pixels[i + 3];
    // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 =
    // 100.
    for (size_t c = 0; c < 3; ++c) bytes[i + c] = static_cast<unsigned char>((pixels[i + c] * alpha + 127) / 255);
    bytes[i + 3] = static_cast<unsigned char>(alpha);
  }
  // JSInput takes over the array; it is freed here only when there is no JSInput to take it.
  if (JSInput* input = JSInput::getInstance())
    input->captureScreenCallback(bytes, static_cast<int>(length), width, height);
  else
    delete[] bytes;
}

void JMLinuxHost::setScreenOrientation(int orientation) {
  request("setScreenOrientation " + std::to_string(orientation), [this, orientation] {
    if (m_orientation) m_orientation(orientation);
  });
}

std::string JMLinuxHost::callMethod(int objectId, const std::string& className,
                                    const std::string& method, const std::string& jsonParam) {
  return m_reflection.callMethod(objectId, className, method, jsonParam);
}

int64_t JMLinuxHost::totalMemKB() { return JMDeviceInfo::totalMemKB(); }
int64_t JMLinuxHost::usedMemKB() { return JMDeviceInfo::usedMemKB(); }
int64_t JMLinuxHost::availableMemKB() { return JMDeviceInfo::availableMemKB(); }
int JMLinuxHost::networkType() { return JMDeviceInfo::checkNetworkState(); }
std::string JMLinuxHost::appVersion() { return kAppVersion; }
std::string JMLinuxHost::appLocalVersion() { return kAppLocalVersion; }

std::string JMLinuxHost::vendorUUID() {
  // The id is fetched once and then kept in memory. The lock covers the file access too, so two
  // threads asking at once cannot make two ids. The mutex is not recursive: do not call this with
  // it held.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_uuid.empty()) m_uuid = JMDeviceInfo::vendorUUID(m_cacheRoot);
  return m_uuid;
}

std::string JMLinuxHost::deviceInfo() {
  // vendorUUID takes and releases m_mutex itself; the screen values are atomics and are read
  // without it.
  return JMDeviceInfo::deviceInfoJson(vendorUUID(), m_width, m_height, m_scale);
}

} // namespace zelo
