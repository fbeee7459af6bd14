#include "morixRuntime.h"

#include "IAPManager.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMHandlerCall.h"
#include "JMIGLRender.h"
#include "JMLog.h"
#include "JMMorix.h"
#include "JMMorixRender.h"
#include "JMMp3Bridge.h"
#include "JMMp3Player.h"
#include "JMPhysicsInstall.h"
#include "JMScriptRuntime.h"
#include "JMStandInRender.h"
#include "JMStoreStandIn.h"
#include "JSCollectorTimers.h"
#include "JMSystemConfig.h"
#include "JMTextCanvasInstall.h"
#include "JMVideoGlue.h"
#include "JSIOSEditBox.h"
#include "JSInput.h"
#include "JSNotify.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "ZeloDeviceSensor.h"
#include "ZeloNotifyManager.h"
#include "ZeloVideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace zelo {

namespace {
morixRuntime* facade = nullptr;
}

morixRuntime* morixRuntime::GetIOSMorixRuntime() { return facade; }

morixRuntime::morixRuntime(JMLinuxHost& host, Params params)
    : m_host(host), m_params(std::move(params)), m_config(m_params.config ? *m_params.config : morixConfig(m_params.bundleDir)),
      m_orientation(m_config.m_nOrientationType, m_params.width, m_params.height),
      m_pMp3Player(std::make_unique<JMMp3Player>()) {
  facade = this;
  setMusicPlayer(m_pMp3Player.get());
  setVideoPlayerFactory([] { return std::make_shared<ZeloVideoPlayer>(ZeloVideoPlayer::kFrameOutput); });
  JMSystemConfig::getInstance().frameLimit = m_params.frameLimit;
  JMSystemConfig::getInstance().frameRest = m_params.frameRest;
  if (m_params.threadMode == 1 || m_params.threadMode == 2)
    JMSystemConfig::getInstance().threadMode = m_params.threadMode;
  JMSystemConfig::getInstance().setStartUrl(m_params.startUrl);
  setHostFunctions(&m_host);
  installTextCanvas();
  installPhysics();
  JSNotify::install();
  JSIOSEditBox::install();
  startNotifications();
  startStore();
  if (m_params.glRender) installMorixRender();
  else setRenderFactory([] { return std::make_shared<JMStandInRender>(); });
  m_host.setMainCmdHandler([](int cmd, int a, int b) {
    if (JMMorix* engine = JMMorix::getInstance()) engine->onMainThreadCmd(cmd, a, b);
  });
  m_host.setScreenInfo(m_params.width, m_params.height, m_params.scale);
  m_host.reflection().setScriptPoster([this](const std::string& script) { runJS(script); });
  m_host.setOrientationHandler([this](int code) { setScreenOrientation(code); });
  JM_LOG_INFO("AppVersion=%s", m_config.m_sAppVersion.c_str());
  onGLReady(m_params.width, m_params.height, m_params.downloadThreadNum);
}

morixRuntime::~morixRuntime() {
  destory();
  m_host.reflection().setScriptPoster({});
  m_host.setOrientationHandler({});
  setPackagedFileSource(nullptr);
  setRenderFactory({});
  setHostFunctions(nullptr);
  setMusicPlayer(nullptr);
  setVideoPlayerFactory({});
  facade = nullptr;
}

// What fell due while the program was not running is shown first; then a
// start with notifications enabled clears the schedule.
void morixRuntime::startNotifications() {
  ZeloNotifyManager& notify = ZeloNotifyManager::GetInstance();
  notify.setStorePath(m_params.cacheDir + "/notifications.json");
  notify.showDue(static_cast<int64_t>(time(nullptr)));
  if (m_config.m_bNotification) notify.deleteAllNotify();
}

// Purchase results reach the script as asynchronous answers of the class
// "IAPManager": "morix.platCallBack" gets [product id, quantity, order id].
void morixRuntime::startStore() {
  m_store = std::make_unique<JMStoreStandIn>(m_params.bundleDir, m_params.cacheDir,
                                             [this](std::function<void()> task) {
                                               m_host.bridge().post(std::move(task));
                                             });
  m_iap = std::make_unique<IAPManager>(*m_store, [](std::function<void()> task) {
    if (!postToScript(task)) task();
  });
  auto answer = [this](const char* method) {
    return [this, method](const std::string& product, int quantity, const std::string& order,
                          IAPManager::Delegate::Heard heard) {
      Reflection::Json value = Reflection::Json::array({product, quantity, order});
      if (!heard) return m_host.reflection().callbackToJSWithClassName("IAPManager", method, value);
      try {
        answerHeard(m_host.bridge(), Reflection::platCallBackScript(-1, "IAPManager", method, value), std::move(heard));
      } catch (const Reflection::Json::exception&) {
        JM_LOG_ERROR("callbackToJS error");
      }
    };
  };
  m_iap->initWithGameID(m_config.m_sGameID, {answer("onSuccess:quantity:orderID:"),
                                             answer("onFailed:quantity:orderID:")});
}

// The game's handler runs with the answer, then heard is told on the main
// thread; an answer the stopping script can no longer run is never heard.
// A game whose handler is not set yet (a served game still loading) is
// answered again at a later frame, until it is.
void morixRuntime::answerHeard(MainThreadBridge& bridge, const std::string& script,
                               std::function<void()> heard) {
  std::string guarded = "typeof morix.platCallBack === 'function' && (" + script + ", true)";
  postToScript([guarded, script, heard = std::move(heard), &bridge] {
    JSValueRef handled = nullptr;
    // A handler that throws has still been handed the answer.
    bool ran = !evaluateJS(guarded.c_str(), &handled) ||
               (handled && JSValueToBoolean(currentJSContext(), handled));
    if (ran) bridge.post(heard);
    else bridge.post([&bridge, script, heard] { answerHeard(bridge, script, heard); });
  });
}

void morixRuntime::onGLReady(int width, int height, int downloadThreadNum) {
  if (m_bEngineInited) return;
  JM_LOG_INFO("=============onGLReady width=%d,height=%d", width, height);
  screenWidth = width;
  screenHeight = height;
  setEngineCacheDir(m_params.cacheDir);
  std::string root = m_params.bundleDir + "/";
  setResourceRootPath(root);
  setGameRootPath(m_params.gameDir);
  m_fileSource = std::make_unique<JMBundleFileSource>(m_params.bundleDir);
  if (!m_params.gameDir.empty()) m_fileSource->mount("game", m_params.gameDir);
  setPackagedFileSource(m_fileSource.get());
  setPackagedCacheDir(root + "/cache/");
  m_engine = new JMMorix(downloadThreadNum, 0, 0);
  if (m_params.scriptsStarting) m_params.scriptsStarting();
  m_engine->onStart();
  if (auto render = currentRender()) render->probeGL();
  m_bEngineInited = true;
  orientChange(width > height ? 3 : 1);
}

void morixRuntime::setScreenOrientation(int code) {
  int turnTo = m_orientation.setScreenOrientation(code, m_orientation.current());
  if (turnTo != 0) orientChange(turnTo);
}

void morixRuntime::setWindowOrientations(int mask) {
  int turnTo = m_orientation.setWindowMask(mask);
  if (turnTo != 0) orientChange(turnTo);
}

void morixRuntime::orientChange(int deviceOrientation) {
  if (!m_orientation.orientChange(deviceOrientation)) return;
  // The resize reaches the script in its next frame.
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->wakeFrames();
  JM_LOG_INFO("orientation %d: screen %dx%d", deviceOrientation, screenWidth.load(),
              screenHeight.load());
  if (m_onViewSize) m_onViewSize(screenWidth, screenHeight);
}

void morixRuntime::renderFrame() {
  if (auto render = currentRender()) render->renderFrame();
}

void morixRuntime::runJS(const std::string& text) {
  postToScript([text] { evaluateJS(text.c_str(), nullptr); });
}

bool morixRuntime::postToScript(const std::function<void()>& task) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (target) target->postToScriptThread(task);
  return target != nullptr;
}

void morixRuntime::didReceiveMemoryWarning() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  runtime->onMemoryWarning();
  runtime->onMemoryWarning();
}

void morixRuntime::networkStateChange() {
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance())
    runtime->onNetworkChange(m_host.networkType());
}

// A game in the background may be ended without a word: the schedule goes
// to disk now rather than within the second.
void morixRuntime::enterBackground() {
  ZeloNotifyManager::GetInstance().flush(false);
  ZeloDeviceSensor::GetInstance().stop();
  callLifecycleHandler(JMScriptRuntime::kBlur);
}

void morixRuntime::enterForeground() {
  ZeloDeviceSensor::GetInstance().start();
  callLifecycleHandler(JMScriptRuntime::kFocus);
}

void morixRuntime::setApplicationActive(bool active) {
  m_active = active;
  if (!active || !m_audioResumePending) return;
  m_audioResumePending = false;
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->onAudioInterruption();
}

// A beginning releases the sound output at once; an end while the
// application is inactive resumes the audio at the next activation.
void morixRuntime::handleInterruption(bool began) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (began) {
    if (runtime) runtime->onAudioInterruptionBegan();
    return;
  }
  if (!m_active) {
    m_audioResumePending = true;
    return;
  }
  if (runtime) runtime->onAudioInterruption();
}

void morixRuntime::callLifecycleHandler(int slot) {
  if (JMSystemConfig::getInstance().threadMode != 1) return;
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance())
    callHandler(runtime->slot(static_cast<JMScriptRuntime::Slot>(slot)), {});
}

void morixRuntime::sendTouchEvent(const JMRawTouches& touches, float ratio, int offset,
                                  int32_t mouseId) {
  if (m_bIgnoreCurEvent) return;
  m_touchFilter.filter(touches, offset + m_nGLViewOffset, ratio, mouseId);
}

void morixRuntime::sendMouseEvent(const JMMouseRecord& mouse) {
  if (m_bIgnoreCurEvent) return;
  static const char* const kNames[] = {"mousedown", "mouseup", "mousemove", "wheel"};
  if (mouse.type < kMouseDown || mouse.type > kMouseWheel) return;
  inputEvent event{};
  strncpy(event.name, kNames[mouse.type - kMouseDown], sizeof event.name - 1);
  event.type = mouse.type;
  event.x = mouse.x;
  event.y = mouse.y + m_nGLViewOffset;
  event.action = mouse.button;
  event.value3 = mouse.buttons;
  JSInput::getInstance()->onInputEvent(event);
}

void morixRuntime::sendKeyEvent(const JMKeyRecord& key) {
  if (key.type != kKeyDown && key.type != kKeyUp) return;
  inputEvent event{};
  std::string name = std::string(key.type == kKeyDown ? "keydown " : "keyup ") +
                     std::string(key.code, strnlen(key.code, sizeof key.code)) + " " +
                     std::string(key.key, strnlen(key.key, sizeof key.key));
  strncpy(event.name, name.c_str(), sizeof event.name - 1);
  event.type = key.type;
  event.value1 = key.flags;
  event.value2 = key.keyCode;
  JSInput::getInstance()->onInputEvent(event);
}

void morixRuntime::stopAsked() { ZeloNotifyManager::GetInstance().flush(false); }

void morixRuntime::keepHandedOver() {
  ZeloNotifyManager::GetInstance().flush(true);
  if (m_store) m_store->keepChanges();
}

void morixRuntime::destory(const std::function<void()>& scriptStopped) {
  if (!m_engine) return;
  ZeloDeviceSensor& sensor = ZeloDeviceSensor::GetInstance();
  sensor.stop();
  sensor.active(false);
  m_host.stopJSLoop();
  m_engine->destroy(scriptStopped);
  // No track end reaches the engine once it is going.
  m_pMp3Player->setEndHandler({});
  delete m_engine;
  m_engine = nullptr;
  // The script can change the schedule no more: it is written and its
  // writer's thread ends with the engine.
  ZeloNotifyManager::GetInstance().stop();
  m_host.bridge().drain(); // alerts of the last frames still show
}

bool morixRuntime::refresh(const std::function<void()>& beforeWait) {
  if (!m_engine) return false;
  auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(16);
  m_host.bridge().drain();
  if (!m_engine) return false;
  if (m_pNetworkListener.poll()) networkStateChange();
  ZeloDeviceSensor::GetInstance().tick(std::chrono::steady_clock::now());
  ZeloNotifyManager::GetInstance().showDue(static_cast<int64_t>(time(nullptr)));
  // Left purchases are reported once the script has run a frame and can hear them.
  if (!m_leftPurchasesChecked && frames() > 0) {
    m_leftPurchasesChecked = true;
    m_iap->checkLeftTransactions();
  }
  m_iap->pump();
  m_store->saveKeptChanges();
  renderFrame();
  // A window's loop runs the main thread's GLib sources (the script
  // engine's timers in thread mode 1); without one they run here.
  if (!m_frameWaiter) JSCollectorTimers::runMainThreadDue();
  if (beforeWait) beforeWait();
  MainThreadBridge& bridge = m_host.bridge();
  bridge.setResting(true);
  auto deadline = refreshDeadline(next);
  if (deadline == next) bridge.setResting(false);
  if (m_frameWaiter) m_frameWaiter(deadline);
  else if (deadline == next) std::this_thread::sleep_until(next);
  else bridge.waitUntil(deadline);
  bridge.setResting(false);
  return true;
}

// While the frame task rests nothing needs the main thread until its rest
// ends or something wakes it, but the services this loop polls (network
// state, sensors, due notifications) are still looked at now and then.
std::chrono::steady_clock::time_point morixRuntime::refreshDeadline(
    std::chrono::steady_clock::time_point next) const {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime || ZeloDeviceSensor::GetInstance().running()) return next;
  auto until = runtime->restingUntil();
  if (until <= next) return next;
  return std::min(until, std::chrono::steady_clock::now() + kIdleRefresh);
}

int morixRuntime::frames() const {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? runtime->frameCount() : 0;
}

int morixRuntime::framesDone() const {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? runtime->framesDone() : 0;
}

} // namespace zelo
