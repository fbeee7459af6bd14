#pragma once
// The "webglPlus" module object: the three shared-buffer managers chosen by
// the thread mode, and the uniform upload that walks command lists.
//
// Threads: getInstance, init, reset and the manager choice run on the
// script thread (init before the render object exists); the upload
// operations run on the GL thread and read only the render-side manager.
#include <cstdint>
#include <memory>

#include "JMArrayBufferManager.h"
#include "JMCommandView.h"
#include "JMUniformSetters.h"

namespace zelo {

class JMWebGLPlus {
public:
  // Bytes of one record of a uniform command list.
  static constexpr uint32_t kUniformRecordBytes = 24;

  // Thread: script thread (or start-up, before it exists).
  static JMWebGLPlus* getInstance();
  static void deleteInstance();
  // The module object when it exists; never creates it.
  static JMWebGLPlus* instanceIfAny();

  // Thread: start-up. Acts only while no manager exists.
  void init(int32_t threadMode);
  // Thread: script thread, at its exit.
  void reset();

  int32_t threadMode() const { return m_threadMode; }
  JMArrayBufferManager* scriptManager() const { return m_scriptManager.get(); }
  JMArrayBufferManager* syncedManager() const { return m_syncedManager.get(); }
  JMArrayBufferManager* renderManager() const { return m_renderManager; }
  // Which manager holds a buffer created or addressed with syncToRender.
  JMArrayBufferManager* managerFor(bool syncToRender) const;

  JMUniformSetters& setters() { return m_setters; }
  // The object whose operations the setters call, so it can unbind them
  // when it goes (and only then).
  const void* setterOwner() const { return m_setterOwner; }
  void setSetterOwner(const void* owner) { m_setterOwner = owner; }

  // Thread: GL thread. data holds dataBytes bytes of int32 data words.
  void runUniformCommands(const JMCommandView* view, const unsigned char* data,
                          uint32_t dataBytes);
  void uploadShaderUniforms(int32_t commandId, int32_t dataId);
  void uploadShaderUniformsBuffer(int32_t commandId, const void* data, int32_t byteLength);
  void uniformMatrix2fvEx(uint32_t location, bool transpose, int32_t bufferId);
  void uniformMatrix3fvEx(uint32_t location, bool transpose, int32_t bufferId);
  void uniformMatrix4fvEx(uint32_t location, bool transpose, int32_t bufferId);

  JMWebGLPlus() = default;
  ~JMWebGLPlus();
  JMWebGLPlus(const JMWebGLPlus&) = delete;
  JMWebGLPlus& operator=(const JMWebGLPlus&) = delete;

private:
  void runRecord(const int32_t record[6], const unsigned char* data, uint32_t dataWords);
  void runBufferRecord(int32_t type, uint32_t location, int32_t bufferId);
  void runSamplerRecord(int32_t type, uint32_t location, int32_t unitEnum, int32_t textureId);
  void uniformMatrixEx(const JMUniformSetters::Mat& setter, int32_t elementBytes,
                       uint32_t location, bool transpose, int32_t bufferId);

  int32_t m_threadMode = 2;
  std::unique_ptr<JMArrayBufferManager> m_scriptManager;
  std::unique_ptr<JMArrayBufferManager> m_syncedManager;
  std::unique_ptr<JMArrayBufferManager> m_ownRenderManager;
  JMArrayBufferManager* m_renderManager = nullptr;
  JMUniformSetters m_setters;
  const void* m_setterOwner = nullptr;
};

} // namespace zelo
