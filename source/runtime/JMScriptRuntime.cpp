#include "JMScriptRuntime.h"

#include "IHostFunctions.h"
#include "JMClock.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMIGLRender.h"
#include "JMLog.h"
#include "JMMorix.h"
#include "JMScriptEnvironment.h"
#include "JMSystemConfig.h"
#include "JMHandlerCall.h"
#include "JMHeapTrim.h"
#include "JMOrderResManager.h"
#include "JMPerfHUD.h"
#include "JMProgramStop.h"
#include "JMScriptInterrupt.h"
#include "JMWorkerThread.h"
#include "JSCClassResetList.h"
#include "JSCGlobal.h"
#include "JSCollectorTimers.h"
#include "JSInput.h"
#include "JSMorixConfig.h"
#include "JSMulThread.h"
#include "JSRun.h"
#include "JSSingleThread.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace zelo {

namespace {

std::atomic<JMScriptRuntime*> g_runtime{nullptr};

// A collection through the window's "gc", which a page may wrap to hear of
// collections; where the page made the name something it cannot call that
// way (its own top-level let gc or class gc), the collector itself runs
// rather than an error of the runtime's making.
constexpr const char* kCollect =
    "try { gc(); } catch (e) { if (typeof _morixCollect === 'function') _morixCollect(); }";

constexpr auto kStopStep = std::chrono::milliseconds(100);
constexpr auto kDrainLimit = std::chrono::milliseconds(3000);
constexpr int kStartWaitSteps = 100; // 10 s

JMScriptRuntime::MediaLayer& mediaLayer() {
  static JMScriptRuntime::MediaLayer layer;
  return layer;
}

} // namespace

void JMScriptRuntime::provideMediaLayer(MediaLayer layer) { mediaLayer() = std::move(layer); }

// Forwards to the command target given to init, stamping each task with the
// context generation current at the post.
class JMScriptRuntime::StampedTarget : public IMorixThreadCmdMgr {
public:
  explicit StampedTarget(JMScriptRuntime& runtime) : m_runtime(runtime) {}
  void postToScriptThread(const std::function<void()>& task) override {
    IMorixThreadCmdMgr* target = m_runtime.m_target;
    if (!target) return;
    uint64_t stamp = m_runtime.generation();
    JMScriptRuntime* runtime = &m_runtime;
    target->postToScriptThread([runtime, stamp, task] {
      if (runtime->generation() == stamp) task();
    });
    m_runtime.wakeFrames();
  }
  void postToTarget1(const std::function<void()>&) override {}
  void postToTarget2(const std::function<void()>&) override {}

private:
  JMScriptRuntime& m_runtime;
};

JMScriptRuntime* JMScriptRuntime::getInstance() { return g_runtime.load(); }

JMScriptRuntime::JMScriptRuntime()
    : m_secondary(kSecondaryBufferSize, kSecondaryBufferSize),
      m_stamped(std::make_unique<StampedTarget>(*this)),
      m_callbacks(std::make_unique<JMOrderResManager>()) {
  g_runtime = this;
  if (JMSystemConfig::getInstance().threadMode == 1) {
    m_commandBuffer = std::make_unique<JMCommandBuffer>();
    m_driver = std::make_unique<JSSingleThread>();
  } else {
    m_commandBuffer = std::make_unique<JMCommandBuffer>(JMIGLRender::kCommandBufferSize,
                                                        JMIGLRender::kCommandBufferGrowth);
    m_driver = std::make_unique<JSMulThread>();
  }
  m_driver->on(0, [this](std::shared_ptr<JMEventBase>) { onThreadStart(); }, nullptr);
  m_driver->on(1, [this](std::shared_ptr<JMEventBase>) { onThreadExit(); }, nullptr);
  if (mediaLayer().start) mediaLayer().start();
}

JMScriptRuntime::~JMScriptRuntime() {
  drainScriptThread();
  m_driver->stop();
  // Players and decoders answer through the driver from their own threads:
  // they end while it is still here to drop what they post. The context's
  // release joins the video players its elements held; then the sound
  // threads end.
  m_driver->releaseContext();
  if (mediaLayer().stop) mediaLayer().stop();
  m_driver.reset();
  g_runtime = nullptr;
  m_files = nullptr;
  m_target = nullptr;
}

void JMScriptRuntime::init(JMFileSource* files, IMorixThreadCmdMgr* target) {
  m_files = files;
  m_target = target;
}

IMorixThreadCmdMgr* JMScriptRuntime::commandTarget() {
  return m_target ? m_stamped.get() : nullptr;
}

void JMScriptRuntime::start(const char* startScript) {
  JM_LOG_INFO("Start js %s", startScript ? startScript : "");
  if (startScript) m_startScript = startScript;
  JSCollectorTimers::bindMainThread();
  m_driver->initContext(JMMorix::getInstance() ? JMMorix::getInstance()->debugPort() : 0);
  m_driver->setLoopFunc([this] { return runFrame(); });
  m_state = 1;
  m_driver->start();
}

void JMScriptRuntime::stop(const std::function<void()>& threadEnded) {
  JM_LOG_INFO("Stop js start...");
  for (int i = 0; m_state == 1; ++i) {
    if (i == kStartWaitSteps) {
      JM_LOG_ERROR("JMScriptRuntime::stop the script thread did not start; stopping anyway");
      break;
    }
    JM_LOG_INFO("stop: wait for thread to start...");
    std::this_thread::sleep_for(kStopStep);
  }
  drainScriptThread();
  m_driver->stop();
  if (threadEnded) threadEnded();
  m_driver->releaseContext();
  if (auto render = currentRender(); render && !render->stopped()) render->resetHandOver();
  JM_LOG_INFO("Stop js end.");
}

void JMScriptRuntime::drainScriptThread() {
  auto render = currentRender();
  if (!render || !m_driver->getThread()) return;
  // The script thread may sit in submitFrame or a synchronous query until
  // the render side answers; answer it until it has left its loop.
  hostFunctions().stopJSLoop();
  auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  while (m_state != 0) {
    render->serveHandOver();
    if (std::chrono::steady_clock::now() > deadline) {
      JM_LOG_ERROR("JMScriptRuntime::stop gave up waiting for the script thread");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  render->serveHandOver();
  // From here no hand-over wait can block the script thread's exit.
  render->waitSignal().stop();
}

void JMScriptRuntime::reload() {
  if (auto render = currentRender()) render->setSkipMode(true);
  stop();
  start(m_startScript.c_str());
  if (JMSystemConfig::getInstance().threadMode == 1 && JMMorix::getInstance())
    JMMorix::getInstance()->postCmdToMainThread(4464, 0, 0);
}

void JMScriptRuntime::postToScriptThread(const std::function<void()>& task) {
  m_driver->post(task);
  wakeFrames();
}

void JMScriptRuntime::postStamped(std::function<void()> task) {
  uint64_t stamp = generation();
  m_driver->post([this, stamp, task = std::move(task)] {
    if (generation() == stamp) task();
  });
  wakeFrames();
}

namespace {
int64_t steadyNanos(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}
// A rest nothing else ends is still looked at now and then.
constexpr std::chrono::duration<double, std::milli> kLongestRest = std::chrono::hours(1);
} // namespace

bool JMScriptRuntime::restFrames(double ms, JSValueRef draw) {
  JSContextRef ctx = currentJSContext();
  JSValueRef current = m_slots[kDraw].value();
  if (!JMSystemConfig::getInstance().frameRest || !ctx || !current || !draw ||
      !JSValueIsStrictEqual(ctx, current, draw) || std::isnan(ms))
    return false;
  if (mediaLayer().busy && mediaLayer().busy()) return false;
  auto now = std::chrono::steady_clock::now();
  std::chrono::duration<double, std::milli> asked(ms);
  auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(ms < 0 ? kLongestRest : std::min(asked, kLongestRest));
  m_restWakes = m_frameWakes;
  m_restUntil = steadyNanos(now + rest);
  return true;
}

void JMScriptRuntime::wakeFrames() {
  ++m_wakes;
  if (m_restUntil.load() == 0) return;
  m_restUntil = 0;
  hostFunctions().wakeForFrame();
}

std::chrono::steady_clock::time_point JMScriptRuntime::restingUntil() const {
  int64_t until = m_restUntil.load();
  if (until == 0 || m_wakes.load() != m_restWakes.load()) return {};
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(until));
}

void JMScriptRuntime::onThreadStart() {
  JM_LOG_INFO("js thread started.");
  ++m_generation;
  m_state = 2;
  m_callbacks->clear();
  JMOrderResManager::setCurrent(m_callbacks.get());
  m_commandBuffer->rewind();
  m_secondary.rewind();
  if (JMMorix* morix = JMMorix::getInstance()) morix->postCmdToMainThread(4463, 0, 0);
  runEnvStep(JMEnvStep::FileClasses);
  initJSEnvironment();
  runStartScripts();
}

void JMScriptRuntime::runStartScripts() {
  JSContextRef ctx = currentJSContext();
  // The set-up already made "getExePath" a read-only global answering null;
  // declaring it again would throw.
  JSStringRef name = JSStringCreateWithUTF8CString("getExePath");
  bool haveExePath = JSObjectHasProperty(ctx, JSContextGetGlobalObject(ctx), name);
  JSStringRelease(name);
  if (!haveExePath) evaluateJS("function getExePath(){return null;}", nullptr);
  // The built-ins as they are before anything else runs, for the
  // runtime's own scripts.
  evaluateFile("scripts/runtimePrimordials.js", false);
  evaluateFile("scripts/runtimeInit.js", false);
  // A stop that came while the program set up its native parts starts no
  // game: its start could hold the stop past its grace, and there is
  // nothing of it to keep yet.
  if (programStopping()) {
    JM_LOG_INFO("the program is stopping: the game is not started");
    return;
  }
  evaluateFile(m_startScript, true);
  for (int pass = 0; pass < 3; ++pass) evaluateJS(kCollect, nullptr);
}

void JMScriptRuntime::evaluateFile(const std::string& name, bool asStartScript) {
  if (!m_files || name.empty()) return;
  unsigned char* block = nullptr;
  int length = 0;
  bool found = m_files->loadFileContent(name.c_str(), &block, &length);
  std::unique_ptr<unsigned char[]> owned(block);
  if (!found) return;
  std::string text(reinterpret_cast<char*>(block), static_cast<size_t>(length));
  if (!asStartScript) {
    evaluateJS(text.c_str(), nullptr, name.c_str());
    return;
  }
  // The prefix shares the script's first line, so the lines an error
  // report names are the lines of the script's own file.
  std::string wrapped = "(function(window){'use strict';" + text +
                        "\n})(window);\n//@ sourceURL=apploader.js";
  // The source name goes in the argument: the comment alone is ignored.
  evaluateJS(wrapped.c_str(), nullptr, "apploader.js");
}

void JMScriptRuntime::onThreadExit() {
  if (m_state == 0) return;
  JM_LOG_INFO("js thread exiting...");
  JMScriptInterrupt::stopWatching(currentJSContext());
  JSMorixConfig::runStorageLastSave();
  ++m_generation;
  m_state = 0;
  if (mediaLayer().threadExit) mediaLayer().threadExit();
  for (auto& s : m_slots) s.reset();
  releaseMotionBuffer();
  runJSClassResetList();
  JSCGlobal::getInstance().clear();
  m_callbacks->clear();
  JMOrderResManager::setCurrent(nullptr);
}

bool JMScriptRuntime::runFrame() {
  int limit = JMSystemConfig::getInstance().frameLimit.load();
  if (limit > 0 && m_frameCount.load() >= limit) return true;
  m_restUntil = 0;
  int frame = ++m_frameCount;
  if (mediaLayer().frame) mediaLayer().frame(frame);
  double frameTime = tmGetCurms();
  JSValueSlot& draw = m_slots[kDraw];
  if (!draw.isEmpty()) {
    draw.callWithDouble(frameTime);
    flush();
  }
  deliverQueuedTouches();
  if (screenSizeChanged.exchange(false)) m_slots[kResize].callWithInts(screenWidth, screenHeight);
  m_slots[kFrame].callNoArgs();
  JMPerfHUD::updateData(2, static_cast<float>(tmGetCurms() - frameTime));
  if (JMHeapTrim::due(frameTime)) trimHeapAside();
  JSCollectorTimers::runDue();
  JSCollectorTimers::collectIfGrown(currentJSContext());
  // Counted from here: a post made while the next turn runs the tasks
  // queued before it is still waiting when that turn's frame asks to rest.
  m_frameWakes = m_wakes.load();
  ++m_framesDone;
  return true;
}

// The walk over the heap runs on a thread of its own, never in a frame.
void JMScriptRuntime::trimHeapAside() {
  if (!m_heapTrimmer) {
    m_heapTrimmer = std::make_unique<JMWorkerThread>();
    m_heapTrimmer->setThreadName("heap trim");
    m_heapTrimmer->start();
  }
  m_heapTrimmer->post([] { JMHeapTrim::trim(); });
}

void JMScriptRuntime::deliverQueuedTouches() {
  JSInput* input = JSInput::getInstance();
  if (!input->getTouchMode()) return;
  for (const auto& touch : input->swapTouchQueue()) {
    JSContextRef ctx = currentJSContext();
    callHandler(m_slots[kTouch], {jsValueFromInt(ctx, touch.action), jsValueFromInt(ctx, touch.id),
                                  makeJSString(ctx, "type"), jsValueFromInt(ctx, touch.x),
                                  jsValueFromInt(ctx, touch.y), jsValueFromBool(ctx, touch.mouse)});
  }
}

void JMScriptRuntime::flush() {
  if (auto render = currentRender()) render->onScriptFlush();
  if (JMSystemConfig::getInstance().threadMode == 2) {
    flushRootCommandEncoder();
    if (auto render = currentRender()) render->submitFrame(*m_commandBuffer, nullptr, nullptr);
  } else {
    runCommandsNow();
  }
}

void JMScriptRuntime::flushRootCommandEncoder() {
  if (auto render = currentRender()) render->moveScriptCommands(*m_commandBuffer);
  if (m_secondary.written() == 0) return;
  m_commandBuffer->append(m_secondary.data(), m_secondary.written());
  m_secondary.rewind();
}

void JMScriptRuntime::runCommandsNow() {
  auto render = currentRender();
  if (render) render->runScriptCommands();
  if (render && m_commandBuffer->written() > 0) render->executeNow(*m_commandBuffer);
  m_commandBuffer->rewind();
  m_commandBuffer->trim(JMIGLRender::kCommandBufferSize);
  if (m_secondary.written() == 0) return;
  if (render) render->executeNow(m_secondary);
  m_secondary.rewind();
}

bool JMScriptRuntime::setMotionBuffer(JSContextRef ctx, JSValueRef value) {
  size_t length = 0;
  void* bytes = nullptr;
  if (!getJSArrayBufferData(ctx, value, &bytes, &length)) return false;
  if (!bytes || length < kMotionValues * sizeof(uint32_t)) return false;
  releaseMotionBuffer();
  JSValueProtect(ctx, value);
  m_motionValue = value;
  m_motionWords = static_cast<uint32_t*>(bytes);
  return true;
}

void JMScriptRuntime::releaseMotionBuffer() {
  if (m_motionValue) {
    if (JSContextRef ctx = currentJSContext()) JSValueUnprotect(ctx, m_motionValue);
  }
  m_motionValue = nullptr;
  m_motionWords = nullptr;
}

void JMScriptRuntime::onDeviceOrientation(const DeviceOrientationEvent& event) {
  JSInput::getInstance()->onDeviceOrientation(event);
}

void JMScriptRuntime::onDeviceMotion(const DeviceMotionEvent& event) {
  JSInput::getInstance()->onDeviceMotion(event);
}

void JMScriptRuntime::onNetworkChange(int state) {
  postStamped([this, state] { m_slots[kNetwork].callWithInt(state); });
}

void JMScriptRuntime::onMemoryWarning() {
  postStamped([] { evaluateJS(kCollect, nullptr); });
}

void JMScriptRuntime::onAudioInterruptionBegan() {
  if (mediaLayer().interruption) mediaLayer().interruption(true);
}

void JMScriptRuntime::onAudioInterruption() {
  if (mediaLayer().interruption) mediaLayer().interruption(false);
  if (mediaLayer().interruptionEnded) postStamped(mediaLayer().interruptionEnded);
}

void JMScriptRuntime::setCurrentInput(JSIOSEditBox* input, std::weak_ptr<int> token) {
  std::lock_guard<std::mutex> lock(m_inputMutex);
  m_currentInput = {input, input ? std::move(token) : std::weak_ptr<int>()};
}

void JMScriptRuntime::forgetInput(const JSIOSEditBox* input) {
  std::lock_guard<std::mutex> lock(m_inputMutex);
  if (m_currentInput.input == input) m_currentInput = {};
}

JMScriptRuntime::CurrentInput JMScriptRuntime::currentInput() const {
  std::lock_guard<std::mutex> lock(m_inputMutex);
  return m_currentInput;
}

} // namespace zelo
