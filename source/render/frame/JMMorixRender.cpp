#include "JMMorixRender.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <GLES2/gl2.h>

#include "JMArrayBufferManager.h"
#include "JMGpuProgramTemplate.h"
#include "JMImageManager.h"
#include "JMLog.h"
#include "JMMorixBridge.h"
#include "JMPerfDataRender.h"
#include "JMPerfHUDCommands.h"
#include "JMRegister.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"
#include "JMZeloGLDispatch.h"
#include "JMEngineEnv.h"
#include "JSZeloGL.h"

namespace zelo {

namespace {

constexpr int32_t kRegisterCount = 32;

JMMorixRender::TargetFactory g_targetFactory = nullptr;

std::unique_ptr<JMZeloGL> makePlainTarget(int32_t width, int32_t height,
                                          JMArrayBufferManager* arrayBuffers, IImageManager* images,
                                          std::vector<uint32_t>* objectIds,
                                          std::vector<int32_t>* locationIds, JMRegister* registers,
                                          JMWebGLPlus* webGLPlus) {
  return std::make_unique<JMZeloGL>(width, height, arrayBuffers, images, objectIds, locationIds,
                                    registers, webGLPlus);
}
// Image maintenance (queued deletes, time release) runs every this many frames.
constexpr uint64_t kImageMaintenanceFrames = 60;
// A synchronous task waits for the render side as long as it takes; only a
// stop ends the wait early.
constexpr auto kTaskLimit = std::chrono::hours(24);

int32_t readWord(const unsigned char* data, int32_t index) {
  int32_t word;
  std::memcpy(&word, data + 4 * index, 4);
  return word;
}

void writeWord(unsigned char* data, int32_t index, int32_t word) {
  std::memcpy(data + 4 * index, &word, 4);
}

// Words 1 .. word0-1 of the root command encoder, word 0 clamped to the
// buffer; false when there is nothing to take.
bool pendingWords(JMArrayBufferData* record, const unsigned char** words, uint32_t* bytes) {
  if (!record || !record->data() || record->byteLength() < 4) return false;
  int32_t count = std::min(readWord(record->data(), 0), record->byteLength() / 4);
  if (count <= 1) return false;
  *words = record->data() + 4;
  *bytes = static_cast<uint32_t>(count - 1) * 4;
  return true;
}

JMArrayBufferData* rootEncoder() {
  JSZeloGL* zelogl = JSZeloGL::instanceIfAny();
  JMWebGLPlus* plus = JMWebGLPlus::instanceIfAny();
  if (!zelogl || !plus || !plus->scriptManager()) return nullptr;
  return plus->scriptManager()->get(zelogl->rootEncoderId());
}

// The encoder's commands ran or moved: it starts again at word 1 and holds
// no copy the budget must count.
void emptyEncoder(JMArrayBufferData* record) {
  writeWord(record->data(), 0, 1);
  if (JSZeloGL* zelogl = JSZeloGL::instanceIfAny()) zelogl->encoderEmptied();
}

} // namespace

JMMorixRender::JMMorixRender(JMWebGLPlus& webGLPlus)
    : m_webGLPlus(webGLPlus), m_threadMode(JMSystemConfig::getInstance().threadMode),
      m_register(std::make_unique<JMRegister>(kRegisterCount)),
      m_imageManager(std::make_unique<JMImageManager>()),
      m_bridge(std::make_unique<JMMorixBridge>()) {
  TargetFactory factory = g_targetFactory ? g_targetFactory : makePlainTarget;
  m_zeloGL = factory(screenWidth, screenHeight, webGLPlus.renderManager(), m_imageManager.get(),
                     &m_objectIds, &m_locationIds, m_register.get(), &webGLPlus);
  m_zeloGL->bindUniformSetters(webGLPlus);
  m_zeloGL->setPixelReadback(m_bridge.get());
  m_perfCommands = std::make_unique<JMPerfHUDCommands>();
  m_zeloGL->setPerfOverlay(m_perfCommands.get());
  m_perfRender = std::make_unique<JMPerfDataRender>(*m_zeloGL);
}

void JMMorixRender::setTargetFactory(TargetFactory factory) { g_targetFactory = factory; }

JMMorixRender::~JMMorixRender() {
  std::lock_guard<std::mutex> lock(m_garbageMutex);
  m_garbage.clear();
}

JMArrayBufferManager* JMMorixRender::renderManager() const { return m_webGLPlus.renderManager(); }

uint64_t JMMorixRender::scriptGeneration() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? runtime->generation() : 0;
}

void JMMorixRender::probeGLCaps() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  JM_LOG_INFO("OpenGL ES version [%s]", version ? version : "");
  int32_t caps = glCaps | kCapVersionRead;
  glCaps = caps;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions) return;
  if (strstr(extensions, "GL_IMG_texture_compression_pvrtc")) caps |= kCapPvrtc;
  if (version && strstr(version, "OpenGL ES 3.")) caps |= kCapES3;
  glCaps = caps | kCapExtensionsRead;
}

// ---- the script runtime's flush --------------------------------------------------

void JMMorixRender::onScriptFlush() {
  JSZeloGL* zelogl = JSZeloGL::instanceIfAny();
  if (!zelogl || !m_webGLPlus.scriptManager()) return;
  JMArrayBufferData* record = m_webGLPlus.scriptManager()->get(zelogl->frameAndSyncCountId());
  if (!record || !record->data() || record->byteLength() < 8) return;
  zelogl->setSyncCount(readWord(record->data(), 1));
  writeWord(record->data(), 0, readWord(record->data(), 0) + 1);
  writeWord(record->data(), 1, 0);
}

void JMMorixRender::moveScriptCommands(JMCommandBuffer& into) {
  JMArrayBufferData* record = rootEncoder();
  const unsigned char* words = nullptr;
  uint32_t bytes = 0;
  if (!pendingWords(record, &words, &bytes)) return;
  if (!into.append(words, bytes))
    JM_LOG_ERROR("JMMorixRender::moveScriptCommands %u bytes of commands do not fit the memory budget", bytes);
  emptyEncoder(record);
}

void JMMorixRender::runScriptCommands() {
  clearForGeneration(scriptGeneration());
  JMArrayBufferData* record = rootEncoder();
  const unsigned char* words = nullptr;
  uint32_t bytes = 0;
  if (!pendingWords(record, &words, &bytes)) return;
  JMZeloGLDispatch::runStream(*m_zeloGL, words, bytes, true, JMZeloGLDispatch::Frame::part);
  emptyEncoder(record);
}

// The script thread waits for this task, so the encoder's words are read
// where they are, after the commands moved out of it before: a frame of
// uploads is never copied a second time to run early.
void JMMorixRender::runPendingInTask() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  JMCommandBuffer& pending = runtime->commandBuffer();
  JMArrayBufferData* record = rootEncoder();
  const unsigned char* words = nullptr;
  uint32_t bytes = 0;
  bool encoded = pendingWords(record, &words, &bytes);
  if (pending.written() == 0 && !encoded) return;
  copyFrameSyncedBuffers();
  JMZeloGLDispatch::runCommandBuffer(pending, JMZeloGLDispatch::Frame::part);
  pending.rewind();
  pending.trim(kCommandBufferSize);
  if (!encoded) return;
  JMZeloGLDispatch::runStream(*m_zeloGL, words, bytes, true, JMZeloGLDispatch::Frame::part);
  emptyEncoder(record);
}

// ---- the hand-over ---------------------------------------------------------

void JMMorixRender::onHandOver() {
  uint64_t generation = scriptGeneration();
  JMArrayBufferManager* render = m_webGLPlus.renderManager();
  JMArrayBufferManager* synced = m_webGLPlus.syncedManager();
  if (!render || !synced || render == m_webGLPlus.scriptManager()) {
    m_handedGeneration = generation;
    return;
  }
  // The previous script's render-side copies go before the first copy of
  // the new one; the GL objects follow on the GL thread.
  if (generation != m_handedGeneration) render->clear();
  m_handedGeneration = generation;
  JSZeloGL* zelogl = JSZeloGL::instanceIfAny();
  if (zelogl) copySyncList(zelogl->syncCount());
  render->applyPendingDeletes(*synced);
}

void JMMorixRender::deleteDroppedImagesNow() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  runtime->flushRootCommandEncoder();
  postSyncTask([this] {
    JMZeloGLDispatch::ScriptWaits waits;
    runPendingInTask();
    m_imageManager->runPendingDeletes();
  });
}

void JMMorixRender::setImageReleaseSpaceTime(int32_t milliseconds) {
  m_imageManager->setReleaseSpaceTime(milliseconds);
}

void JMMorixRender::printImageMemory(const std::string& reportPath) {
  postSyncTask([this, &reportPath] { m_imageManager->printMemory(reportPath); });
}

void JMMorixRender::afterFrame(uint64_t frames) {
  m_zeloGL->copyShownFramebuffer();
  JMZeloGLDispatch::endFrame(*m_zeloGL);
  if (frames % kImageMaintenanceFrames == 0) m_imageManager->update(frames);
}

bool JMMorixRender::frameDrew() { return m_zeloGL->takeScreenWrites() > 0; }

void JMMorixRender::copySyncList(int32_t syncCount) {
  JMArrayBufferManager* render = m_webGLPlus.renderManager();
  JMArrayBufferManager* synced = m_webGLPlus.syncedManager();
  JSZeloGL* zelogl = JSZeloGL::instanceIfAny();
  if (!render || !synced || !zelogl || zelogl->syncListId() == -1) return;
  JMArrayBufferData* list = m_webGLPlus.scriptManager()->get(zelogl->syncListId());
  if (!list || !list->data()) return;
  int32_t count = std::clamp(syncCount, 0, list->byteLength() / 4);
  std::vector<int32_t> ids(static_cast<size_t>(count));
  if (count) std::memcpy(ids.data(), list->data(), ids.size() * 4);
  render->copySyncedBuffers(*synced, ids.data(), count);
}

// The frame's shared buffers as the script has written them so far: the
// commands run early must see what the flush would hand over with them.
void JMMorixRender::copyFrameSyncedBuffers() {
  JMArrayBufferManager* render = m_webGLPlus.renderManager();
  JSZeloGL* zelogl = JSZeloGL::instanceIfAny();
  if (!zelogl || !render || render == m_webGLPlus.scriptManager()) return;
  JMArrayBufferData* counts = m_webGLPlus.scriptManager()->get(zelogl->frameAndSyncCountId());
  if (!counts || !counts->data() || counts->byteLength() < 8) return;
  copySyncList(readWord(counts->data(), 1));
}

// Thread mode 2 runs what was handed over; otherwise the script's own
// commands run at once, with no hand-over: they are the current script's.
void JMMorixRender::runCommandBuffer(JMCommandBuffer& buffer) {
  clearForGeneration(m_threadMode == 2 ? m_handedGeneration : scriptGeneration());
  disposeGarbage();
  JMZeloGLDispatch::runCommandBuffer(buffer, JMZeloGLDispatch::Frame::part);
}

bool JMMorixRender::postSyncTask(const std::function<void()>& task) {
  uint64_t generation = scriptGeneration();
  if (m_threadMode != 2) {
    clearForGeneration(generation);
    task();
    return true;
  }
  // The task refers to the poster's stack. A poster that stops waiting (the
  // render side stopped) takes the task back under the lock, so a late run
  // on the render side finds nothing to do.
  struct Pending {
    std::mutex mutex;
    const std::function<void()>* task;
  };
  auto pending = std::make_shared<Pending>();
  pending->task = &task;
  bool ran = runSyncQuery(
      [this, generation, pending] {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (!pending->task) return;
        clearForGeneration(generation);
        disposeGarbage();
        (*pending->task)();
        pending->task = nullptr;
      },
      kTaskLimit);
  std::lock_guard<std::mutex> lock(pending->mutex);
  ran = ran && !pending->task;
  pending->task = nullptr;
  return ran;
}

// ---- clearing ----------------------------------------------------------------

void JMMorixRender::onClearAllData() {
  // The command (4463) only leaves skip mode: the data of the previous script
  // is cleared in order with the new script's first frame or task.
}

void JMMorixRender::clearForGeneration(uint64_t generation) {
  if (generation == m_clearedGeneration) return;
  m_clearedGeneration = generation;
  clearGLSide();
}

void JMMorixRender::clearNow() {
  clearGLSide();
  JMArrayBufferManager* render = m_webGLPlus.renderManager();
  if (render && render != m_webGLPlus.scriptManager()) render->clear();
}

// The overlay goes over the screen's picture, not into the canvas the
// script draws in.
void JMMorixRender::drawOverlay() {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, m_zeloGL->screenFramebuffer());
  m_perfRender->render();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void JMMorixRender::clearGLSide() {
  JM_LOG_INFO(">>>JMMorixRender::clearGLSide tracked objects=%zu", m_zeloGL->trackedCount());
  m_perfRender->release();
  m_zeloGL->deleteAllObjects();
  m_imageManager->deleteAllImages();
  m_objectIds.clear();
  m_locationIds.clear();
  disposeGarbage();
}

void JMMorixRender::disposeOnGLThread(std::unique_ptr<JMGpuProgramTemplate> programs) {
  if (!programs) return;
  std::lock_guard<std::mutex> lock(m_garbageMutex);
  m_garbage.push_back(std::move(programs));
}

void JMMorixRender::disposeGarbage() {
  std::vector<std::unique_ptr<JMGpuProgramTemplate>> garbage;
  {
    std::lock_guard<std::mutex> lock(m_garbageMutex);
    garbage.swap(m_garbage);
  }
}

} // namespace zelo
