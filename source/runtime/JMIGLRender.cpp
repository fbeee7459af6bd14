#include "JMIGLRender.h"

#include "JMLog.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JMClock.h"
#include "JMPerfHUD.h"

#include <thread>

namespace zelo {

namespace {

std::mutex& renderMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<JMIGLRender>& renderSlot() {
  static std::shared_ptr<JMIGLRender> render;
  return render;
}
JMRenderFactory& factorySlot() {
  static JMRenderFactory factory;
  return factory;
}

} // namespace

JMIGLRender::JMIGLRender()
    : m_renderBuffer(std::make_unique<JMCommandBuffer>(kCommandBufferSize, kCommandBufferGrowth)) {}

JMIGLRender::~JMIGLRender() = default;

void JMIGLRender::submitFrame(JMCommandBuffer& scriptBuffer, float* fps, float* frameMs) {
  // A stopped wait object means the engine is stopping: the frame is dropped.
  if (m_wait.waitUntilZero() || m_exit) return;
  onHandOver();
  scriptBuffer.swap(*m_renderBuffer);
  if (fps) *fps = static_cast<float>(m_fps);
  if (frameMs) *frameMs = static_cast<float>(m_frameMs);
  m_wait.setCount(1);
}

bool JMIGLRender::runSyncQuery(std::function<void()> query, std::chrono::milliseconds limit) {
  if (m_wait.waitUntilZero() || m_exit) return false;
  {
    std::lock_guard<std::mutex> lock(m_queryMutex);
    m_query = std::move(query);
  }
  m_wait.setCount(2);
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The render side answers by setting the count back to 0.
  JMWaitResult result = m_wait.waitUntilZeroUntil(deadline);
  if (result == JMWaitResult::TimedOut) {
    JM_LOG_ERROR("JMIGLRender::runSyncQuery no answer from the render side");
    return false;
  }
  return result == JMWaitResult::Reached && !m_exit;
}

void JMIGLRender::renderFrame() {
  if (m_exit) return;
  double frameStart = tmGetCurms();
  uint64_t framesBefore = m_frames;
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  // A resting frame task hands over nothing until it is woken, and the
  // wake reaches the host's wait for the next refresh.
  bool resting = runtime && runtime->restingUntil() > std::chrono::steady_clock::now();
  if (JMSystemConfig::getInstance().threadMode == 2) {
    // Skip mode looks once: a frame or a query already handed over is
    // served, so the script thread waiting on it is never stranded.
    if (m_skip || resting) serveHandOver();
    else if (waitForFrame()) runHandedOver();
  } else if (!m_skip && !resting) {
    if (runtime) runtime->runOnce();
    noteFrameDelay(m_frames + 1);
    // The frame's GL work ran inside the script's flush; what is left of
    // the render step is measured as its render time.
    double start = tmGetCurms();
    JMPerfHUD::updateData(1, static_cast<float>(tmGetCurms() - start));
    afterFrame(++m_frames);
  }
  // Over new pictures only: a second pass would darken the same one.
  if (m_frames != framesBefore && frameDrew()) {
    if (overlayValue != 0.0f) drawOverlay();
    ++m_framesDrawn;
  }
  pace(frameStart);
}

bool JMIGLRender::waitForFrame() {
  auto deadline = std::chrono::steady_clock::now() + kFrameWait;
  for (;;) {
    int count = m_wait.getCount();
    if (count == 1) return true;
    if (count == 2) runQuery();
    if (m_exit) return false;
    if (m_wait.waitUntilPositiveUntil(deadline) != JMWaitResult::Reached) return false;
  }
}

bool JMIGLRender::serveHandOver() {
  int count = m_wait.getCount();
  if (count == 1) {
    runHandedOver();
    return true;
  }
  if (count == 2) {
    runQuery();
    return true;
  }
  return false;
}

void JMIGLRender::runHandedOver() {
  noteFrameDelay(m_frames + 1);
  double start = tmGetCurms();
  runCommandBuffer(*m_renderBuffer);
  m_renderBuffer->rewind();
  m_renderBuffer->trim(kCommandBufferSize);
  JMPerfHUD::updateData(1, static_cast<float>(tmGetCurms() - start));
  afterFrame(++m_frames);
  m_wait.setCount(0);
}

void JMIGLRender::noteFrameDelay(uint64_t frameNumber) {
  double now = tmGetCurms();
  if (m_lastFrameTime == 0) m_lastFrameTime = now;
  double delay = now - m_lastFrameTime;
  JMPerfHUD::updateData(0, static_cast<float>(delay));
  m_lastFrameTime = now;
  m_frameDelaySum += delay;
  if (frameNumber % 10 != 0) return;
  if (m_frameDelaySum > 0) m_fps = 10000.0 / m_frameDelaySum;
  m_frameMs = m_frameDelaySum / 10;
  m_frameDelaySum = 0;
}

void JMIGLRender::runQuery() {
  std::function<void()> query;
  {
    std::lock_guard<std::mutex> lock(m_queryMutex);
    query.swap(m_query);
  }
  if (query) query();
  m_wait.setCount(0);
}

void JMIGLRender::pace(double frameStart) {
  double now = tmGetCurms();
  auto& config = JMSystemConfig::getInstance();
  int mode = config.limitMode;
  if (mode == 1) return;
  if (mode == 2 && frameStart - m_lastTouch < config.mouseFrameThreshold) return;
  int wait = static_cast<int>(frameStart - now + config.frameInterval);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

void JMIGLRender::resetHandOver() {
  m_renderBuffer->rewind();
  {
    std::lock_guard<std::mutex> lock(m_queryMutex);
    m_query = nullptr;
  }
  m_wait.reset();
}

void JMIGLRender::stopRender() {
  JM_LOG_INFO("render will exit");
  m_exit = true;
  m_wait.stop();
}

void JMIGLRender::clearAllData() {
  JM_LOG_INFO(">>>JMMorixRender::clearAllData =%d", 0);
  onClearAllData();
  m_skip = false;
}

std::shared_ptr<JMIGLRender> currentRender() {
  std::lock_guard<std::mutex> lock(renderMutex());
  return renderSlot();
}

void setCurrentRender(std::shared_ptr<JMIGLRender> render) {
  std::shared_ptr<JMIGLRender> old;
  std::lock_guard<std::mutex> lock(renderMutex());
  old.swap(renderSlot());
  renderSlot() = std::move(render);
}

void setRenderFactory(JMRenderFactory factory) { factorySlot() = std::move(factory); }

std::shared_ptr<JMIGLRender> makeRender() {
  if (factorySlot()) return factorySlot()();
  return std::make_shared<JMIGLRender>();
}

} // namespace zelo
