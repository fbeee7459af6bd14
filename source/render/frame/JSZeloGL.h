#pragma once
// The script object "zelogl": registers the three shared buffers the frame
// flush reads (root command encoder, frame-and-sync-count, sync list), a few
// frame and mode controls, and the synchronous GL queries.
//
// Thread: script, every member. A posted query runs its GL work on the GL
// thread (at once in thread mode 1; through the render object's hand-over in
// mode 2, while this thread waits), so the slots are written there and read
// here only after the hand-over. Each query clears its slot before it posts,
// so a query that did not run answers 0, empty or nothing, never the
// previous answer.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JMMemoryBudget.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JMGpuProgram;
class JMGpuProgramTemplate;

class JSZeloGL : public JsObjBase, public JSObjNode {
public:
  static constexpr int32_t kMinQueryValues = 16;

  // The instance, made on first use; the finalizer of "zelogl" deletes it.
  static JSZeloGL* getInstance();
  static JSZeloGL* instanceIfAny();
  // Deletes a live left-over instance (one whose context never took it).
  static void deleteLeftOver();
  static void defineJSObject(JSZeloGL* instance);

  JSZeloGL();
  ~JSZeloGL() override;

  int32_t syncListId() const { return m_syncListId; }
  int32_t frameAndSyncCountId() const { return m_frameAndSyncCountId; }
  int32_t rootEncoderId() const { return m_rootEncoderId; }
  int32_t syncCount() const { return m_syncCount; }
  void setSyncCount(int32_t count) { m_syncCount = count; }

  // Members, in registration order.
  void setFrameAndSyncCountArrayBufferID(int32_t id);
  void setSyncArrayBufferID(int32_t id);
  void setRootCommandEncoder(int32_t id);
  // Thread: script. The command stream's opcodes by command name, from the
  // one command table, for the script layer's encoder.
  JSObjectRef commandCodes();
  int32_t getProgramParameterEx(const char* vs, const char* fs, const char* defines, int32_t pname);
  std::string getStringEx(uint32_t name);
  JSObjectRef getActiveAttribEx(const char* vs, const char* fs, const char* defines, int32_t index);
  JSObjectRef getActiveUniformEx(const char* vs, const char* fs, const char* defines,
                                 int32_t index);
  int32_t getAttribLocationEx(const char* vs, const char* fs, const char* defines,
                              const char* name);
  std::string getShaderInfoLogEx(const char* source, int32_t type);
  std::string getProgramInfoLogEx(const char* vs, const char* fs, const char* defines);
  JSObjectRef getShaderPrecisionFormat(int32_t shaderType, int32_t precisionType);
  JSValueRef getUniformEx(const char* name);
  int32_t getParameter(int32_t pname);
  bool getBooleanv(int32_t pname);
  int32_t getIntegerv(int32_t pname);
  JSValueRef getIntegerArrayv(int32_t pname);
  float getFloatv(int32_t pname);
  JSValueRef getFloatArrayv(int32_t pname);
  int32_t getFramebufferAttachmentParameter(int32_t target, int32_t attachment, int32_t pname);
  int32_t getShaderParameter(const char* source, int32_t type, int32_t pname);
  int32_t getThreadMode();
  int32_t checkFramebufferStatusEx(int32_t target);
  int32_t getBufferParameterEx(int32_t target, int32_t pname);
  int32_t getRenderbufferParameterEx(int32_t target, int32_t pname);
  int32_t getTexParameterEx(int32_t target, int32_t pname);
  int32_t isEnabled(uint32_t capability);
  int32_t getVertexAttribEx(int32_t index, int32_t pname);
  JSValueRef getVertexAttribExfv(int32_t index, int32_t pname);
  int32_t getVertexAttribOffset(int32_t index, int32_t pname);
  void flushCommand();
  JSValueRef readPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                        int32_t type);
  void setMainContextSize(int32_t width, int32_t height);
  // The first error of the command target (its own refusals, then GL's).
  int32_t getErrorEx();
  // A state question of JMGLStateQuery, asked after the commands written so
  // far have run, in either thread mode.
  JSValueRef queryGL(int32_t kind, int32_t a, int32_t b, int32_t c);
  // The messages of a shader text that is not GLSL ES 1.00, empty when it is.
  std::string validateShaderEx(const char* source, int32_t type);
  std::string preprocessShaderEx(const char* source, int32_t type);
  // The text the compilers read: JMUnusedMacroBodies.
  std::string withoutUnusedMacroBodiesEx(const char* source);
  // The script encoder's block is charged to the memory budget while it
  // holds it: bytes replaces the charge, false (the old charge kept) when
  // the budget has no room for it beside the old block.
  bool chargeEncoder(double bytes);
  // Thread: script, or GL while the script thread waits. The encoder's
  // commands have run: it holds no copy, and only a small block is charged.
  void encoderEmptied();
  // Runs the commands written so far, in either thread mode, so the encoder
  // can take the next ones without holding a whole frame of uploads.
  void drainCommands();

private:
  struct ActiveInfo {
    int32_t size = 0;
    uint32_t type = 0;
    std::string name;
  };

  static bool modeOne();
  // Runs the GL work on the GL thread and waits for it; false when it did
  // not run (the render side stopped).
  bool post(const std::function<void()>& work);
  // Thread mode 1: the commands written so far run before a state query.
  static void runPending();
  // GL thread: the query program of the three texts, rebuilt when one changes.
  uint32_t queryProgram(const std::string& vs, const std::string& fs, const std::string& defines);
  JSObjectRef activeInfo(bool uniform, const char* vs, const char* fs, const char* defines,
                         int32_t index);
  JSValueRef numberList();
  int32_t directQuery(const char* unsupported, const std::function<int32_t()>& query);

  int32_t m_syncListId = -1;
  int32_t m_frameAndSyncCountId = -1;
  int32_t m_rootEncoderId = -1;
  int32_t m_syncCount = 0;
  JMMemoryReservation m_encoderCharge;
  uint64_t m_encoderCharged = 0;

  int32_t m_intSlot = 0;
  float m_floatSlot = 0;
  bool m_boolSlot = false;
  std::vector<float> m_numbers;
  std::vector<unsigned char> m_bytes;
  int32_t m_attribLocation = 0;
  int32_t m_programParameter = 0;
  int32_t m_precision[3] = {0, 0, 0};
  ActiveInfo m_activeInfo;
  std::unique_ptr<JMGpuProgramTemplate> m_queryTemplate;
  JMGpuProgram* m_queryProgram = nullptr;
  std::string m_cachedVs;
  std::string m_cachedFs;
  std::string m_cachedDefines;
  std::string m_infoLog;
  std::string m_glString;
};

} // namespace zelo
