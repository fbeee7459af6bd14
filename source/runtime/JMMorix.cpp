/*
 * Builds the engine's parts, restarts the script side on reload and takes everything down again.
 * In thread mode 2, commands for the script thread go through m_cmdMgr, bound to the driver's
 * thread in onStart and again after a reload; otherwise they go straight to the script runtime. A
 * history move stores the chosen URL as the start URL and posts a reload, which comes back through
 * onMainThreadCmd.
 */
#include "JMMorix.h"

#include "IHostFunctions.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMIGLRender.h"
#include "JMLog.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JMWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace zelo {

namespace {
std::atomic<JMMorix*> instance{nullptr};
std::atomic<JMWorkerThread*> imageWorker{nullptr};

JMMorix::LoadingLayer& loadingLayer() {
  static JMMorix::LoadingLayer layer;
  return layer;
}

void stopLoadingLayer() {
  if (loadingLayer().stop) loadingLayer().stop();
}
} // namespace

void JMMorix::provideLoadingLayer(LoadingLayer layer) { loadingLayer() = std::move(layer); }

JMMorix* JMMorix::getInstance() { return instance.load(); }
JMWorkerThread* imageDecodeWorker() { return imageWorker.load(); }

JMMorix::JMMorix(int downloadThreadNum, int debugMode, int debugPort) {
  instance = this;
  m_appCachePath = engineCacheDir() + "/appCache";
  auto* worker = new JMWorkerThread(true);
  worker->setThreadName("image decode");
  imageWorker = worker;
  JM_LOG_INFO("download thread num = %d", downloadThreadNum);
  m_scriptRuntime = std::make_unique<JMScriptRuntime>();
  setCurrentRender(makeRender());
  m_fileSource = packagedFileSource();
  m_startScript = "scripts/apploader.js";
  bool mode2 = JMSystemConfig::getInstance().threadMode == 2;
  m_scriptRuntime->init(m_fileSource, mode2 ? static_cast<IMorixThreadCmdMgr*>(&m_cmdMgr)
                                            : m_scriptRuntime.get());
  // commandTarget answers null until init has stored a target, so the layer starts after init.
  // Tasks it posts there are dropped once the script context's generation has moved on.
  if (loadingLayer().start)
    m_fileResManager = loadingLayer().start(downloadThreadNum, m_scriptRuntime->commandTarget());
  m_debugMode = debugMode;
  m_debugPort = debugPort;
}

JMMorix::~JMMorix() {
  setCurrentRender(nullptr);
  stopLoadingLayer();
  instance = nullptr;
  m_scriptRuntime.reset();
  m_fileResManager.reset();
  // destroy may have deleted the worker already; exchange left null then, and deleting null does
  // nothing.
  delete imageWorker.exchange(nullptr);
}

void JMMorix::bindScriptThread() {
  if (JMSystemConfig::getInstance().threadMode == 2)
    m_cmdMgr.setTarget(0, m_scriptRuntime->driver()->getThread());
}

void JMMorix::onStart() {
  m_storagePath = engineCacheDir() + "/localstorage/";
  std::error_code error;
  std::filesystem::create_directories(m_storagePath, error);
  if (error)
    JM_LOG_ERROR("JMMorix::onStart cannot create %s: %s", m_storagePath.c_str(),
                 error.message().c_str());
  bindScriptThread();
  m_scriptRuntime->start(m_startScript.c_str());
}

void JMMorix::reload() {
  JM_LOG_INFO("JMMorix::reload start...");
  m_cmdMgr.stop();
  m_scriptRuntime->reload();
  m_cmdMgr.reset();
  bindScriptThread();
  JM_LOG_INFO("JMMorix::reload end.");
}

void JMMorix::destroy(const std::function<void()>& scriptStopped) {
  m_cmdMgr.stop();
  // In mode 2 the callback runs inside stop, after the driver has stopped and before the script
  // context is released; otherwise it is called directly here.
  bool mode2 = JMSystemConfig::getInstance().threadMode == 2;
  // A script thread still running could start a download on the manager the
  // loading layer is about to delete: it ends first. The runtime itself
  // stays until the layer has stopped, as completions post through it.
  if (mode2) m_scriptRuntime->stop(scriptStopped);
  else if (scriptStopped) scriptStopped();
  stopLoadingLayer();
  // Comes after the script thread's end, because stopping the runtime answers the last hand-overs
  // through this render.
  if (auto render = currentRender()) render->stopRender();
  delete imageWorker.exchange(nullptr);
  if (mode2) m_scriptRuntime.reset();
}

void JMMorix::postCmdToMainThread(int cmd, int a, int b) {
  hostFunctions().postCmdToMainThread(cmd, a, b);
}

void JMMorix::onMainThreadCmd(int cmd, int, int) {
  switch (cmd) {
  case kCmdReload:
    reload();
    break;
  case kCmdHistoryBack:
    historyBack();
    break;
  // The runtime posts this as the bare number 4463 when its script thread starts, and 4464 after a
  // mode 1 reload, so the constants cannot change alone.
  case kCmdClearRender:
    if (auto render = currentRender()) render->clearAllData();
    break;
  case kCmdResetCmdMgr:
    m_cmdMgr.reset();
    break;
  default:
    break;
  }
}

void JMMorix::historyPush(const char* url) {
  ++m_historyIndex;
  // Cuts off the forward entries: with a, b, c, d at index 1, pushing x gives a, b, x at index 2,
  // while pushing b leaves a, b at index 1.
  m_history.resize(static_cast<size_t>(m_historyIndex) + 1);
  m_history[m_historyIndex] = url ? url : "";
  size_t n = m_history.size();
  if (n >= 2 && m_history[n - 1] == m_history[n - 2]) {
    m_history.pop_back();
    --m_historyIndex;
  }
}

void JMMorix::historyGo(int n) {
  hostFunctions().stopJSLoop();
  int64_t target = static_cast<int64_t>(m_historyIndex) + n;
  int64_t size = static_cast<int64_t>(m_history.size());
  // With three entries at index 2, n = 4 gives 6 and is cut to 2; n = -5 gives -3 and becomes 0.
  if (target >= size) target = size - 1;
  if (target < 0) target = 0;
  m_historyIndex = static_cast<int>(target);
  if (target < size) JMSystemConfig::getInstance().setStartUrl(m_history[m_historyIndex]);
  postCmdToMainThread(kCmdReload, 0, 0);
}

} // namespace zelo
