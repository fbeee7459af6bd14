/*
 * Owns the buffer managers and turns uniform command lists into calls on the bound setters. An
 * upload finds its command buffer by id in the render manager, runUniformCommands cuts it into
 * records, and runRecord fetches one data word for each and passes it on as a value, a buffer id
 * or a texture id. init must come first: until then the manager pointers are null and the upload
 * methods return without doing anything.
 */
#include "JMWebGLPlus.h"

#include <cstring>

#include "JMLog.h"

namespace zelo {

namespace {
JMWebGLPlus* g_instance = nullptr;

constexpr int32_t kTexture0 = 0x84C0;
constexpr uint32_t kTexture2D = 0x0DE1;
constexpr uint32_t kTextureCubeMap = 0x8513;

int32_t wordAt(const unsigned char* bytes, uint32_t index) {
  int32_t word;
  std::memcpy(&word, bytes + static_cast<size_t>(index) * 4, 4);
  return word;
}
} // namespace

JMWebGLPlus* JMWebGLPlus::getInstance() {
  if (!g_instance) g_instance = new JMWebGLPlus();
  return g_instance;
}

JMWebGLPlus* JMWebGLPlus::instanceIfAny() { return g_instance; }

void JMWebGLPlus::deleteInstance() {
  delete g_instance;
  g_instance = nullptr;
}

JMWebGLPlus::~JMWebGLPlus() = default;

// In mode 1 the render manager is the script manager itself, so both sides see the same buffers.
// Mode 2 gives the render side its own manager, and an unknown mode is logged and handled as 2.
void JMWebGLPlus::init(int32_t threadMode) {
  if (m_scriptManager) return;
  m_threadMode = threadMode;
  m_scriptManager = std::make_unique<JMArrayBufferManager>();
  m_syncedManager = std::make_unique<JMArrayBufferManager>();
  if (threadMode == 1) {
    m_renderManager = m_scriptManager.get();
    return;
  }
  if (threadMode != 2) {
    logError("JMWebGLPlus::init thread mode error");
    m_threadMode = 2;
  }
  m_ownRenderManager = std::make_unique<JMArrayBufferManager>();
  m_renderManager = m_ownRenderManager.get();
}

// The managers are cleared but not destroyed, so m_renderManager stays valid and a later init
// still returns at once. In mode 1 the first clear covers the render side too.
void JMWebGLPlus::reset() {
  if (m_scriptManager) m_scriptManager->clear();
  if (m_syncedManager) m_syncedManager->clear();
  if (m_ownRenderManager) m_ownRenderManager->clear();
}

// Only mode 2 separates synced buffers; in mode 1 the flag makes no difference. Null before init.
JMArrayBufferManager* JMWebGLPlus::managerFor(bool syncToRender) const {
  if (syncToRender && m_threadMode == 2) return m_syncedManager.get();
  return m_scriptManager.get();
}

void JMWebGLPlus::runUniformCommands(const JMCommandView* view, const unsigned char* data,
                                     uint32_t dataBytes) {
  if (!view || view->empty()) return;
  // Checked once per list, since calling an empty std::function throws.
  if (!m_setters.complete()) {
    logError("JMWebGLPlus::runUniformCommands no GL command target bound");
    return;
  }
  // Null data counts as 0 words, so the offset check in runRecord refuses each record. 10 bytes
  // count as 2 words.
  uint32_t dataWords = data ? dataBytes / 4 : 0;
  // A trailing partial record is the script's mistake: only whole ones run.
  uint32_t records = view->length() / kUniformRecordBytes;
  const unsigned char* at = view->data();
  for (uint32_t i = 0; i < records; ++i, at += kUniformRecordBytes) {
    int32_t record[6];
    std::memcpy(record, at, sizeof record);
    runRecord(record, data, dataWords);
  }
}

// Uses record[1] as type, record[2] as location, record[4] as an offset in words into data and,
// for samplers, record[5] as the texture unit. Types 0 and 2 pass the word itself, 19 and 20 take
// it as a texture id, and the rest as the id of a buffer with the values.
void JMWebGLPlus::runRecord(const int32_t record[6], const unsigned char* data,
                            uint32_t dataWords) {
  int32_t type = record[1];
  if (type < 0 || type > 20) return;
  int32_t offset = record[4];
  if (offset < 0 || static_cast<uint32_t>(offset) >= dataWords) {
    logError("JMWebGLPlus::runUniformCommands data offset %d outside %u data words", offset,
             dataWords);
    return;
  }
  int32_t d = wordAt(data, static_cast<uint32_t>(offset));
  uint32_t location = static_cast<uint32_t>(record[2]);
  if (type == 0) {
    float value;
    // The word carries the float's bits, so it is copied, not converted: 0x3F800000 must become
    // 1.0, not 1065353216.
    std::memcpy(&value, &d, 4);
    m_setters.uniform1f(location, value);
  } else if (type == 2) {
    m_setters.uniform1i(location, d);
  } else if (type >= 19) {
    runSamplerRecord(type, location, record[5], d);
  } else {
    runBufferRecord(type, location, d);
  }
}

// The count passed on is in whole elements, not floats: a 36-byte buffer gives 3 for type 8 (12
// bytes each) and 1 for type 17. Leftover bytes are dropped, and an unknown buffer id sets
// nothing.
void JMWebGLPlus::runBufferRecord(int32_t type, uint32_t location, int32_t bufferId) {
  JMArrayBufferData* buffer = m_renderManager ? m_renderManager->get(bufferId) : nullptr;
  if (!buffer || !buffer->data()) return;
  int32_t n = buffer->byteLength();
  const float* f = reinterpret_cast<const float*>(buffer->data());
  const int32_t* i = reinterpret_cast<const int32_t*>(buffer->data());
  switch (type) {
  case 1: m_setters.uniform1fv(location, n / 4, f); break;
  case 3: m_setters.uniform1iv(location, n / 4, i); break;
  case 4: case 5: m_setters.uniform2fv(location, n / 8, f); break;
  case 6: case 7: m_setters.uniform2iv(location, n / 8, i); break;
  case 8: case 9: m_setters.uniform3fv(location, n / 12, f); break;
  case 10: case 11: m_setters.uniform3iv(location, n / 12, i); break;
  case 12: case 13: m_setters.uniform4fv(location, n / 16, f); break;
  case 14: case 15: m_setters.uniform4iv(location, n / 16, i); break;
  case 16: m_setters.uniformMatrix2fv(location, n / 16, 0, f); break;
  case 17: m_setters.uniformMatrix3fv(location, n / 36, 0, f); break;
  case 18: m_setters.uniformMatrix4fv(location, n / 64, 0, f); break;
  default: break;
  }
}

void JMWebGLPlus::runSamplerRecord(int32_t type, uint32_t location, int32_t unitEnum,
                                   int32_t textureId) {
  // Must precede the bind, which acts on the active unit. That unit stays active afterwards.
  m_setters.activeTexture(static_cast<uint32_t>(unitEnum));
  m_setters.bindTexture(type == 19 ? kTexture2D : kTextureCubeMap,
                        static_cast<uint32_t>(textureId));
  // A sampler uniform takes the unit's index, not its enum: 0x84C2 becomes 2.
  m_setters.uniform1i(location, unitEnum - kTexture0);
}

void JMWebGLPlus::uploadShaderUniforms(int32_t commandId, int32_t dataId) {
  if (!m_renderManager) return;
  JMArrayBufferData* commands = m_renderManager->get(commandId);
  JMArrayBufferData* data = m_renderManager->get(dataId);
  if (!commands || !data) return;
  runUniformCommands(commands->getCommandBuffer(), data->data(),
                     static_cast<uint32_t>(data->byteLength()));
}

void JMWebGLPlus::uploadShaderUniformsBuffer(int32_t commandId, const void* data,
                                             int32_t byteLength) {
  JMArrayBufferData* commands = m_renderManager ? m_renderManager->get(commandId) : nullptr;
  if (!commands || !data) return;
  // A negative length becomes 0; cast directly, -1 would turn into 4294967295 bytes.
  runUniformCommands(commands->getCommandBuffer(), static_cast<const unsigned char*>(data),
                     byteLength > 0 ? static_cast<uint32_t>(byteLength) : 0);
}

// elementBytes is the size of one tightly packed matrix, so 192 bytes at 64 each upload 3. The
// setter is checked here because this path does not go through complete().
void JMWebGLPlus::uniformMatrixEx(const JMUniformSetters::Mat& setter, int32_t elementBytes,
                                  uint32_t location, bool transpose, int32_t bufferId) {
  JMArrayBufferData* buffer = m_renderManager ? m_renderManager->get(bufferId) : nullptr;
  if (!buffer || !buffer->data() || !setter) return;
  setter(location, buffer->byteLength() / elementBytes, transpose ? 1 : 0,
         reinterpret_cast<const float*>(buffer->data()));
}

void JMWebGLPlus::uniformMatrix2fvEx(uint32_t location, bool transpose, int32_t bufferId) {
  uniformMatrixEx(m_setters.uniformMatrix2fv, 16, location, transpose, bufferId);
}

void JMWebGLPlus::uniformMatrix3fvEx(uint32_t location, bool transpose, int32_t bufferId) {
  uniformMatrixEx(m_setters.uniformMatrix3fv, 36, location, transpose, bufferId);
}

void JMWebGLPlus::uniformMatrix4fvEx(uint32_t location, bool transpose, int32_t bufferId) {
  uniformMatrixEx(m_setters.uniformMatrix4fv, 64, location, transpose, bufferId);
}

} // namespace zelo
