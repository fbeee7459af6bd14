/*
 * Answers a script's GL questions through the global object "zelogl" and takes the settings of its
 * command encoder. Most queries reset a result member, post a lambda to the render and read the
 * member after the post returns, so a refused name, a failed program or an absent render yields
 * the reset value. Thread mode 1 can also ask GL directly on the calling thread, and many queries
 * run the commands written so far before they read. Program queries share one cached program, and
 * the result members are shared too, so calls must not overlap.
 */
#include "JSZeloGL.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "JMGLCommandCodes.h"
#include "JMGLQueryValues.h"
#include "JMGLCommandRows.h"
#include "JMGLStateQuery.h"
#include "JMGpuProgramTemplate.h"
#include "JMLog.h"
#include "JMMemoryBudget.h"
#include "JMMemorySurvey.h"
#include "JMMorixRender.h"
#include "JMScriptRuntime.h"
#include "JMShaderValidator.h"
#include "JMSystemConfig.h"
#include "JMTexturePixels.h"
#include "JMUnusedMacroBodies.h"
#include "JMZeloGL.h"
#include "JMZeloGLDispatch.h"
#include "JSCClass.h"
#include "JSShaderActiveInfo.h"
#include "JSShaderPrecisionFormat.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {

// Set by the constructor and cleared by the destructor, so it names the instance constructed last.
std::atomic<JSZeloGL*> g_instance{nullptr};
constexpr int kZeloGLMemoryHint = 8192;
// Room for WebGL's longest names (256 characters) and the terminator.
constexpr int32_t kNameBuffer = 257;

// Null when there is no current render or it is of another class, so callers test it before use.
// The raw pointer keeps nothing alive: it is fetched afresh where needed and not stored.
JMMorixRender* morixRender() { return dynamic_cast<JMMorixRender*>(currentRender().get()); }

// getIntegerv names whose value the commands of the current frame may change.
const std::set<int32_t>& pendingIntegerNames() {
  static const std::set<int32_t> names = {
      0x0B45, 0x0B46, 0x0B74, 0x0B91, 0x0B92, 0x0B93, 0x0B94, 0x0B95, 0x0B96, 0x0B97, 0x0B98,
      0x0CF5, 0x8009, 0x8069, 0x80C8, 0x80C9, 0x80CA, 0x80CB, 0x8192, 0x84E0, 0x8513, 0x8800,
      0x8801, 0x8802, 0x8803, 0x883D, 0x8894, 0x8895, 0x8B8D, 0x8CA3, 0x8CA4, 0x8CA5, 0x8CA7};
  return names;
}

// getIntegerv names answered in thread mode 2: limits that no command changes.
const std::set<int32_t>& fixedIntegerNames() {
  // A name absent from this set is answered with 0 outside thread mode 1, without a post to the GL
  // thread. Adding a name that a command can change would return values that lag behind the
  // script.
  static const std::set<int32_t> names = {0x8B4D, 0x851C, 0x8DFD, 0x84E8, 0x8872, 0x0D33,
                                          0x8869, 0x8DFC, 0x8B4C, 0x8DFB, 0x86A2, 0x8DF9};
  return names;
}

// Names for which getBooleanv runs the written commands first. No mode test is needed beside this
// set, since getBooleanv has already turned away every mode but 1.
const std::set<int32_t>& pendingBooleanNames() {
  static const std::set<int32_t> names = {0x0B44, 0x0B71, 0x0B72, 0x0B90,
                                          0x0BD0, 0x0BE2, 0x0C11, 0x80AB};
  return names;
}

// One row for a state name that GL answers with several numbers.
struct ArrayName {
  int32_t name;
  // How many numbers the script gets, and the length of the zero-filled array when GL is not
  // asked.
  int32_t count;
  // In thread mode 1 the written commands run before the read, because they may change the value.
  bool pendingFirst;
  // Whether the name is also answered outside thread mode 1. Where it is false, such a call gets
  // zeros.
  bool modeTwo;
};

// Integer and float names are separate tables, so a name listed in one is unknown to the other.
// The result points into static storage and can be held across a post; null means the name is not
// listed.
const ArrayName* findArrayName(bool integer, int32_t pname) {
  static const ArrayName integers[] = {
      {0x0BA2, 4, true, false}, {0x0C10, 4, true, false}, {0x0D3A, 2, false, true}};
  static const ArrayName floats[] = {{0x0B70, 2, true, true},  {0x846D, 2, false, true},
                                     {0x846E, 2, false, true}, {0x0C22, 4, true, false},
                                     {0x8005, 4, true, false}};
  if (integer) {
    for (const auto& n : integers) if (n.name == pname) return &n;
  } else {
    for (const auto& n : floats) if (n.name == pname) return &n;
  }
  return nullptr;
}

// Uniform type -> base type and value count.
bool uniformShape(GLenum type, GLenum* base, int32_t* count) {
  struct Shape { GLenum type, base; int32_t count; };
  // A matrix counts its cells, so GL_FLOAT_MAT3 gives GL_FLOAT and 9. A sampler's value is a
  // texture unit number, so it reads as one GL_INT.
  static const Shape shapes[] = {
      {GL_FLOAT, GL_FLOAT, 1},       {GL_FLOAT_VEC2, GL_FLOAT, 2}, {GL_FLOAT_VEC3, GL_FLOAT, 3},
      {GL_FLOAT_VEC4, GL_FLOAT, 4},  {GL_FLOAT_MAT2, GL_FLOAT, 4}, {GL_FLOAT_MAT3, GL_FLOAT, 9},
      {GL_FLOAT_MAT4, GL_FLOAT, 16}, {GL_INT, GL_INT, 1},          {GL_INT_VEC2, GL_INT, 2},
      {GL_INT_VEC3, GL_INT, 3},      {GL_INT_VEC4, GL_INT, 4},     {GL_SAMPLER_2D, GL_INT, 1},
      {GL_SAMPLER_CUBE, GL_INT, 1},  {GL_BOOL, GL_BOOL, 1},        {GL_BOOL_VEC2, GL_BOOL, 2},
      {GL_BOOL_VEC3, GL_BOOL, 3},    {GL_BOOL_VEC4, GL_BOOL, 4}};
  for (const auto& s : shapes) {
    if (s.type == type) {
      *base = s.base;
      *count = s.count;
      return true;
    }
  }
  // A type outside the table, such as an unsigned integer of GLSL ES 3.00, leaves both outputs
  // untouched.
  return false;
}

// Turns null into an empty string. The copy also lets a posted lambda own its text instead of
// pointing at the caller's characters.
std::string text(const char* value) { return value ? value : ""; }

using Family = JMGLQueryValues::Family;

// Thread: GL. A query name refused as GL refuses it, with INVALID_ENUM.
void refuseQueryName(const char* caller) {
  if (JMMorixRender* render = morixRender()) {
    render->commandTarget().recordError(GL_INVALID_ENUM, caller);
  }
}

// Thread: GL. False (refused) for a name GL's answer table does not know,
// before GL could write past the storage.
bool knownQueryName(Family family, int32_t pname, const char* caller) {
  // A count of 0 marks an unknown name. Callers run this before they ask for storage or call GL
  // with the name.
  if (JMGLQueryValues::count(family, static_cast<GLenum>(pname)) > 0) return true;
  refuseQueryName(caller);
  return false;
}

JSValueRef makeNumberArray(const std::vector<float>& values) {
  JSContextRef ctx = currentJSContext();
  std::vector<JSValueRef> items;
  items.reserve(values.size());
  for (float v : values) items.push_back(jsValueFromFloat(ctx, v));
  // An empty list passes a null pointer with a count of 0, which makes an empty array.
  return JSObjectMakeArray(ctx, items.size(), items.empty() ? nullptr : items.data(), nullptr);
}

} // namespace

// ---- instance and binding -----------------------------------------------------

JSZeloGL* JSZeloGL::getInstance() {
  JSZeloGL* instance = g_instance.load();
  // Nothing is assigned to g_instance here because the constructor stores the new object there
  // itself.
  if (!instance) instance = new JSZeloGL();
  return instance;
}

// Unlike getInstance this creates nothing: it gives null before the first construction and after
// the instance is deleted.
JSZeloGL* JSZeloGL::instanceIfAny() { return g_instance.load(); }

// Deleting null does nothing, so this may run when no instance is left. The destructor clears
// g_instance.
void JSZeloGL::deleteLeftOver() { delete g_instance.load(); }

JSZeloGL::JSZeloGL() {
  g_instance = this;
  reportExternalMemory(kZeloGLMemoryHint);
  JMMemorySurvey::GetInstance()->newClass("zelogl", kZeloGLMemoryHint, this);
}

JSZeloGL::~JSZeloGL() {
  JSZeloGL* self = this;
  // Clears the global only while it still names this object, so a newer instance stays registered.
  // The exchange overwrites its first argument when it fails, which is why a local copy of this is
  // passed.
  g_instance.compare_exchange_strong(self, nullptr);
  JMMemorySurvey::GetInstance()->releaseClass("zelogl", this);
  // The program was obtained from the template, so the pointer to it goes before the template
  // does.
  m_queryProgram = nullptr;
  // The query programs are GL objects: they die on the GL thread.
  if (JMMorixRender* render = morixRender()) render->disposeOnGLThread(std::move(m_queryTemplate));
  m_queryTemplate.reset();
}

// The quoted names are what scripts call, so they must stay even if a C++ method is renamed.
// Program queries take shader texts and defines where WebGL takes a program object.
void JSZeloGL::defineJSObject(JSZeloGL* instance) {
  using Z = JSZeloGL;
  auto& c = JSCClass<JSZeloGL>::getInstance();
  c.addMethod("setFrameAndSyncCountArrayBufferID", &Z::setFrameAndSyncCountArrayBufferID);
  c.addMethod("setSyncArrayBufferID", &Z::setSyncArrayBufferID);
  c.addMethod("setRootCommandEncoder", &Z::setRootCommandEncoder);
  c.addMethod("commandCodes", &Z::commandCodes);
  c.addMethod("getProgramParameterEx", &Z::getProgramParameterEx);
  c.addMethod("getStringEx", &Z::getStringEx);
  c.addMethod("getActiveAttribEx", &Z::getActiveAttribEx);
  c.addMethod("getActiveUniformEx", &Z::getActiveUniformEx);
  c.addMethod("getAttribLocationEx", &Z::getAttribLocationEx);
  c.addMethod("getShaderInfoLogEx", &Z::getShaderInfoLogEx);
  c.addMethod("getProgramInfoLogEx", &Z::getProgramInfoLogEx);
  c.addMethod("getShaderPrecisionFormat", &Z::getShaderPrecisionFormat);
  c.addMethod("getUniformEx", &Z::getUniformEx);
  c.addMethod("getParameter", &Z::getParameter);
  c.addMethod("getBooleanv", &Z::getBooleanv);
  c.addMethod("getIntegerv", &Z::getIntegerv);
  c.addMethod("getIntegerArrayv", &Z::getIntegerArrayv);
  c.addMethod("getFloatv", &Z::getFloatv);
  c.addMethod("getFloatArrayv", &Z::getFloatArrayv);
  c.addMethod("getFramebufferAttachmentParameter", &Z::getFramebufferAttachmentParameter);
  c.addMethod("getShaderParameter", &Z::getShaderParameter);
  c.addMethod("getThreadMode", &Z::getThreadMode);
  c.addMethod("checkFramebufferStatusEx", &Z::checkFramebufferStatusEx);
  c.addMethod("getBufferParameterEx", &Z::getBufferParameterEx);
  c.addMethod("getRenderbufferParameterEx", &Z::getRenderbufferParameterEx);
  c.addMethod("getTexParameterEx", &Z::getTexParameterEx);
  c.addMethod("isEnabled", &Z::isEnabled);
  c.addMethod("getVertexAttribEx", &Z::getVertexAttribEx);
  c.addMethod("getVertexAttribExfv", &Z::getVertexAttribExfv);
  c.addMethod("getVertexAttribOffset", &Z::getVertexAttribOffset);
  c.addMethod("flushCommand", &Z::flushCommand);
  c.addMethod("readPixels", &Z::readPixels);
  c.addMethod("setMainContextSize", &Z::setMainContextSize);
  c.addMethod("getErrorEx", &Z::getErrorEx);
  c.addMethod("queryGL", &Z::queryGL);
  c.addMethod("validateShaderEx", &Z::validateShaderEx);
  c.addMethod("preprocessShaderEx", &Z::preprocessShaderEx);
  c.addMethod("withoutUnusedMacroBodiesEx", &Z::withoutUnusedMacroBodiesEx);
  c.addMethod("chargeEncoder", &Z::chargeEncoder);
  c.addMethod("drainCommands", &Z::drainCommands);
  c.exportAsGlobalObject("zelogl", instance);
}

// ---- registration and controls ------------------------------------------------

void JSZeloGL::setFrameAndSyncCountArrayBufferID(int32_t id) { m_frameAndSyncCountId = id; }
// Like the other two registrations this only stores the id; nothing here checks that it names a
// live buffer.
void JSZeloGL::setSyncArrayBufferID(int32_t id) { m_syncListId = id; }
// The record is looked up by id at each flush, so a deleted buffer simply
// switches the encoder off.
void JSZeloGL::setRootCommandEncoder(int32_t id) { m_rootEncoderId = id; }

JSObjectRef JSZeloGL::commandCodes() {
  JSContextRef ctx = currentJSContext();
  JSObjectRef codes = JSObjectMake(ctx, nullptr, nullptr);
  // Of no prototype: with a member of the same name planted on
  // Object.prototype, each opcode would be an assignment to that member.
  JSObjectSetPrototype(ctx, codes, JSValueMakeNull(ctx));
  // One property per row of the native table, so a script that writes commands uses the same
  // opcode numbers as that table.
  for (const JMGLCommandRow& row : kGLCommandRows) {
    JSStringRef name = JSStringCreateWithUTF8CString(row.name);
    // Read-only and not deletable, so script code cannot change an opcode that later commands rely
    // on.
    JSObjectSetProperty(ctx, codes, name, JSValueMakeNumber(ctx, row.opcode),
                        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
    // JSStringCreateWithUTF8CString hands over a reference that must be given back once per row,
    // or each call would leak every name.
    JSStringRelease(name);
  }
  return codes;
}

int32_t JSZeloGL::getThreadMode() { return JMSystemConfig::getInstance().threadMode; }

// Only in this mode do the direct members further down call GL on the calling thread without a
// post.
bool JSZeloGL::modeOne() { return JMSystemConfig::getInstance().threadMode == 1; }

void JSZeloGL::runPending() {
  // Works with whatever class the current render has, without the cast morixRender() makes, and
  // does nothing when there is none.
  if (auto render = currentRender()) render->runScriptCommands();
}

void JSZeloGL::flushCommand() {
  if (!modeOne()) {
    JM_LOG_INFO("flushCommand is not supported");
    return;
  }
  runPending();
}

bool JSZeloGL::chargeEncoder(double bytes) {
  // Written as a negated test so that NaN is refused along with negative sizes. With the upper
  // bound also checked, the cast to uint64_t below is in range.
  if (!(bytes >= 0) || bytes > static_cast<double>(JMCommandBuffer::kMaxCapacity)) return false;
  // The new reservation is taken while the old one is still held, so growing from 1 MB to 2 MB
  // needs room for 3 MB for a moment. In return a refusal leaves the old charge and its recorded
  // size as they were.
  JMMemoryReservation next(static_cast<uint64_t>(bytes));
  if (!next.ok()) return false;
  m_encoderCharge = std::move(next);
  m_encoderCharged = static_cast<uint64_t>(bytes);
  return true;
}

void JSZeloGL::encoderEmptied() {
  constexpr uint64_t kEmptyCharge = 256 * 1024;
  // A charge of 262,144 bytes or less is left alone, so emptying a small encoder does not touch
  // the budget.
  if (m_encoderCharged <= kEmptyCharge) return;
  // The old charge is given back first, the reverse of chargeEncoder, so the smaller one need not
  // fit beside it.
  m_encoderCharge = JMMemoryReservation();
  m_encoderCharge = JMMemoryReservation(kEmptyCharge);
  // If even the small reservation is refused, 0 is recorded, so the number matches what is really
  // held.
  m_encoderCharged = m_encoderCharge.ok() ? kEmptyCharge : 0;
}

void JSZeloGL::drainCommands() {
  bool one = modeOne();
  post([one] {
    // Declared before the commands run so that it lives until the lambda ends, covering the whole
    // drain.
    JMZeloGLDispatch::ScriptWaits waits;
    // The mode was read before the post and copied in, so the lambda acts on the value the caller
    // saw.
    if (one) runPending();
    else if (JMMorixRender* render = morixRender()) render->runPendingInTask();
  });
}

void JSZeloGL::setMainContextSize(int32_t width, int32_t height) {
  JMMorixRender* render = morixRender();
  if (!render) return;
  if (modeOne()) {
    // Thread mode 1 sets the size at once on the command target. The other modes write a command
    // below, so the change takes its place among the script's commands.
    render->commandTarget().setMainContextSize(width, height);
    return;
  }
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  // Moves what the script has written so far ahead of the resize. Without it, earlier draws could
  // run after the size has changed.
  runtime->flushRootCommandEncoder();
  // The opcode and its operands are consecutive int32 values, so 640 by 480 is written as the
  // opcode, 640, 480. Reordering these lines would change what the reader decodes.
  runtime->commandBuffer().appendInt32(glcmd::setMainContextSize);
  runtime->commandBuffer().appendInt32(width);
  runtime->commandBuffer().appendInt32(height);
}

bool JSZeloGL::post(const std::function<void()>& work) {
  JMMorixRender* render = morixRender();
  // Callers in this class ignore the false returned here and rely on having reset their result
  // member first.
  if (!render) return false;
  // The lambdas capture locals and parameters by reference, so this must not return before the
  // work has finished. A post that does not wait would leave them with dangling references.
  return render->postSyncTask(work);
}

// ---- program queries ----------------------------------------------------------

uint32_t JSZeloGL::queryProgram(const std::string& vs, const std::string& fs,
                                const std::string& defines) {
  // One program is cached, keyed by the exact texts. Asking again with the same three strings
  // reuses it, while the same defines in another order count as a change and build a new one. This
  // creates GL objects, so it is called from posted work only.
  if (!m_queryTemplate || vs != m_cachedVs || fs != m_cachedFs || defines != m_cachedDefines) {
    m_queryProgram = nullptr;
    m_queryTemplate.reset();
    // The keys are stored before the build, so a failed program is remembered too and the next
    // query with the same texts does not build it again.
    m_cachedVs = vs;
    m_cachedFs = fs;
    m_cachedDefines = defines;
    m_queryTemplate = std::make_unique<JMGpuProgramTemplate>(vs.c_str(), fs.c_str(),
                                                             std::vector<std::string>());
    m_queryProgram = m_queryTemplate->getProgram(defines.c_str());
  }
  // Callers take an id of 0 to mean that the program could not be built.
  return m_queryProgram->getProgramId();
}

int32_t JSZeloGL::getProgramParameterEx(const char* vs, const char* fs, const char* defines,
                                        int32_t pname) {
  // Reset first, since the lambda has several early returns and may not run at all. Without this
  // the answer of an earlier query would come back.
  m_programParameter = 0;
  post([&, v = text(vs), f = text(fs), d = text(defines)] {
    // Checked before the program is looked up, so a refused name costs no build.
    if (!knownQueryName(Family::program, pname, "getProgramParameterEx")) return;
    GLuint program = queryProgram(v, f, d);
    if (!program) return;
    // Storage comes from the query table because GL decides by name how many values it writes.
    // Only the first is returned.
    GLint* values = JMGLQueryValues::integers(Family::program, static_cast<GLenum>(pname));
    glGetProgramiv(program, static_cast<GLenum>(pname), values);
    m_programParameter = values[0];
  });
  return m_programParameter;
}

JSObjectRef JSZeloGL::activeInfo(bool uniform, const char* vs, const char* fs, const char* defines,
                                 int32_t index) {
  m_activeInfo = ActiveInfo();
  post([&, v = text(vs), f = text(fs), d = text(defines)] {
    GLuint program = queryProgram(v, f, d);
    // A negative index would turn into a huge unsigned one in the casts below, so it is refused
    // here.
    if (!program || index < 0) return;
    // One byte longer than the size GL is told, and zero-filled, so the text stays terminated.
    char name[kNameBuffer + 1] = {0};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    // Takes an earlier error off first, so that the test after the call does not blame this query
    // for it.
    glGetError();
    if (uniform) glGetActiveUniform(program, static_cast<GLuint>(index), kNameBuffer, &length,
                                    &size, &type, name);
    else glGetActiveAttrib(program, static_cast<GLuint>(index), kNameBuffer, &length, &size,
                           &type, name);
    // An index past the last variable ends here, and the cleared info from the top of the method
    // goes out.
    if (glGetError() != GL_NO_ERROR) return;
    m_activeInfo.size = size;
    m_activeInfo.type = type;
    // GL's length leaves out the terminator. The clamp keeps the count within 0 to 257, inside the
    // 258 bytes of the array.
    m_activeInfo.name.assign(name, static_cast<size_t>(std::clamp(length, 0, kNameBuffer)));
  });
  // An object is made after a failure too, so the script gets an answer object with default
  // contents and not null.
  auto* info = new JSShaderActiveInfo();
  info->set(static_cast<int32_t>(m_activeInfo.type), m_activeInfo.size, m_activeInfo.name);
  return JSCClass<JSShaderActiveInfo>::getInstance().wrapObject(info);
}

JSObjectRef JSZeloGL::getActiveAttribEx(const char* vs, const char* fs, const char* defines,
                                        int32_t index) {
  return activeInfo(false, vs, fs, defines, index);
}

JSObjectRef JSZeloGL::getActiveUniformEx(const char* vs, const char* fs, const char* defines,
                                         int32_t index) {
  return activeInfo(true, vs, fs, defines, index);
}

int32_t JSZeloGL::getAttribLocationEx(const char* vs, const char* fs, const char* defines,
                                      const char* name) {
  // GL also answers -1 for a name it does not find, so an unknown attribute, a failed program and
  // an absent render look alike to the script.
  m_attribLocation = -1;
  post([&, v = text(vs), f = text(fs), d = text(defines), n = text(name)] {
    GLuint program = queryProgram(v, f, d);
    if (program) m_attribLocation = glGetAttribLocation(program, n.c_str());
  });
  return m_attribLocation;
}

std::string JSZeloGL::getProgramInfoLogEx(const char* vs, const char* fs, const char* defines) {
  m_infoLog.clear();
  post([&, v = text(vs), f = text(fs), d = text(defines)] {
    GLuint program = queryProgram(v, f, d);
    if (!program) {
      // A fixed text, because without a program id there is no log to ask GL for.
      m_infoLog = "invalid shaders";
      return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return;
    // GL's length counts the terminator already. The extra zero byte ends the text even if the
    // driver fills the full length.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    m_infoLog = log.data();
  });
  return m_infoLog;
}

// ---- shader queries -----------------------------------------------------------

std::string JSZeloGL::getShaderInfoLogEx(const char* source, int32_t type) {
  m_infoLog.clear();
  post([&, s = text(source)] {
    // Each call compiles a shader of its own, outside the program cache. A type GL does not accept
    // gives 0 here, and the log stays empty.
    GLuint shader = glCreateShader(static_cast<GLenum>(type));
    if (!shader) return;
    const char* parts[1] = {s.c_str()};
    // Null in place of the lengths makes GL read the text up to its terminating zero.
    glShaderSource(shader, 1, parts, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
      std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
      glGetShaderInfoLog(shader, length, nullptr, log.data());
      m_infoLog = log.data();
    }
    // Nothing is attached to a program, so the shader can go at once; the log has already been
    // copied.
    glDeleteShader(shader);
  });
  return m_infoLog;
}

int32_t JSZeloGL::getShaderParameter(const char* source, int32_t type, int32_t pname) {
  m_intSlot = 0;
  post([&, s = text(source)] {
    // Comes before the shader exists, so an early return here has nothing to delete.
    if (!knownQueryName(Family::shader, pname, "getShaderParameter")) return;
    GLuint shader = glCreateShader(static_cast<GLenum>(type));
    if (!shader) return;
    const char* parts[1] = {s.c_str()};
    glShaderSource(shader, 1, parts, nullptr);
    glCompileShader(shader);
    // The shader is compiled anew for each question. For GL_COMPILE_STATUS the answer is 1 when
    // the driver accepts the source and 0 when it does not.
    glGetShaderiv(shader, static_cast<GLenum>(pname), &m_intSlot);
    glDeleteShader(shader);
  });
  return m_intSlot;
}

JSObjectRef JSZeloGL::getShaderPrecisionFormat(int32_t shaderType, int32_t precisionType) {
  m_precision[0] = m_precision[1] = m_precision[2] = 0;
  post([&] {
    // Zeroed because GL writes nothing for an enum it refuses, and the script then gets three
    // zeros. For a 32-bit IEEE float GL reports 127, 127 and 23.
    GLint range[2] = {0, 0};
    GLint precision = 0;
    glGetShaderPrecisionFormat(static_cast<GLenum>(shaderType), static_cast<GLenum>(precisionType),
                               range, &precision);
    m_precision[0] = range[0];
    m_precision[1] = range[1];
    m_precision[2] = precision;
  });
  auto* format = new JSShaderPrecisionFormat();
  format->set(m_precision[0], m_precision[1], m_precision[2]);
  return JSCClass<JSShaderPrecisionFormat>::getInstance().wrapObject(format);
}

std::string JSZeloGL::getStringEx(uint32_t name) {
  m_glString.clear();
  post([&] {
    const GLubyte* value = glGetString(name);
    // glGetString gives null for a name it refuses, and assigning that to a string is not allowed.
    // The text is copied into the member while still in the posted work.
    if (value) m_glString = reinterpret_cast<const char*>(value);
  });
  return m_glString;
}

// ---- state queries --------------------------------------------------------------

int32_t JSZeloGL::getParameter(int32_t pname) {
  m_intSlot = 0;
  // Neither tests the thread mode nor runs written commands, unlike getIntegerv: the value is the
  // one GL holds when the work runs.
  post([&] {
    if (!knownQueryName(Family::state, pname, "getParameter")) return;
    GLint* values = JMGLQueryValues::integers(Family::state, static_cast<GLenum>(pname));
    glGetIntegerv(static_cast<GLenum>(pname), values);
    m_intSlot = values[0];
  });
  return m_intSlot;
}

int32_t JSZeloGL::getIntegerv(int32_t pname) {
  m_intSlot = 0;
  bool one = modeOne();
  // Turned away before the post, so an unsupported name does not make the script wait for the GL
  // thread.
  if (!one && !fixedIntegerNames().count(pname)) {
    JM_LOG_INFO("getIntegerv not supported this type=%d", pname);
    return 0;
  }
  post([&] {
    // Commands run only for names they could change; a limit is read without that cost. Outside
    // thread mode 1 only fixed limits get this far, so there is nothing to run.
    if (one && pendingIntegerNames().count(pname)) runPending();
    if (!knownQueryName(Family::state, pname, "getIntegerv")) return;
    GLint* values = JMGLQueryValues::integers(Family::state, static_cast<GLenum>(pname));
    glGetIntegerv(static_cast<GLenum>(pname), values);
    m_intSlot = values[0];
  });
  return m_intSlot;
}

bool JSZeloGL::getBooleanv(int32_t pname) {
  m_boolSlot = false;
  if (!modeOne()) {
    JM_LOG_INFO("getBooleanv not supported");
    return false;
  }
  post([&] {
    if (pendingBooleanNames().count(pname)) runPending();
    if (!knownQueryName(Family::state, pname, "getBooleanv")) return;
    GLboolean* values = JMGLQueryValues::booleans(static_cast<GLenum>(pname));
    glGetBooleanv(static_cast<GLenum>(pname), values);
    // Just the first value counts, even for a name for which GL writes several.
    m_boolSlot = values[0] != 0;
  });
  return m_boolSlot;
}

float JSZeloGL::getFloatv(int32_t pname) {
  m_floatSlot = 0;
  if (!modeOne()) return 0;
  post([&] {
    // These two names alone make the written commands run first; any other float is read as GL
    // holds it.
    if (pname == 0x80AA || pname == 0x0B73) runPending();
    if (!knownQueryName(Family::state, pname, "getFloatv")) return;
    GLfloat* values = JMGLQueryValues::floats(Family::state, static_cast<GLenum>(pname));
    glGetFloatv(static_cast<GLenum>(pname), values);
    m_floatSlot = values[0];
  });
  return m_floatSlot;
}

JSValueRef JSZeloGL::getIntegerArrayv(int32_t pname) {
  m_numbers.clear();
  const ArrayName* entry = findArrayName(true, pname);
  // An unlisted name gives an empty array, while a listed one that this mode does not answer gives
  // zeros: a row with a count of 4 returns 0, 0, 0, 0.
  if (!entry) return numberList();
  bool one = modeOne();
  // This only logs. The method goes on to size the array, and the condition below keeps GL from
  // being asked.
  if (!one && !entry->modeTwo) JM_LOG_INFO("getIntegerv not supported");
  m_numbers.assign(static_cast<size_t>(entry->count), 0.0f);
  if (one || entry->modeTwo) {
    post([&] {
      if (one && entry->pendingFirst) runPending();
      // No knownQueryName test here, since the name comes from the fixed table above. A new row
      // must therefore be a name that JMGLQueryValues has storage for.
      GLint* values = JMGLQueryValues::integers(Family::state, static_cast<GLenum>(pname));
      glGetIntegerv(static_cast<GLenum>(pname), values);
      // The numbers pass through float, which holds integers exactly up to 16,777,216; 16,777,217
      // would come out as 16,777,216.
      for (int32_t i = 0; i < entry->count; ++i) m_numbers[i] = static_cast<float>(values[i]);
    });
  }
  return numberList();
}

JSValueRef JSZeloGL::getFloatArrayv(int32_t pname) {
  m_numbers.clear();
  const ArrayName* entry = findArrayName(false, pname);
  if (!entry) return numberList();
  bool one = modeOne();
  if (!one && !entry->modeTwo) JM_LOG_INFO("glGetFloatv not supported");
  m_numbers.assign(static_cast<size_t>(entry->count), 0.0f);
  // The same rules as for the integer arrays, with the float table deciding which names run
  // commands first and which are answered in other modes.
  if (one || entry->modeTwo) {
    post([&] {
      if (one && entry->pendingFirst) runPending();
      GLfloat* values = JMGLQueryValues::floats(Family::state, static_cast<GLenum>(pname));
      glGetFloatv(static_cast<GLenum>(pname), values);
      for (int32_t i = 0; i < entry->count; ++i) m_numbers[i] = values[i];
    });
  }
  return numberList();
}

int32_t JSZeloGL::getFramebufferAttachmentParameter(int32_t target, int32_t attachment,
                                                    int32_t pname) {
  m_intSlot = 0;
  if (!modeOne()) {
    JM_LOG_INFO("getFramebufferAttachmentParameter not supported");
    return 0;
  }
  post([&] {
    // Run for every name, without a list, because written commands can change both the framebuffer
    // binding and its attachments.
    runPending();
    if (!knownQueryName(Family::attachment, pname, "getFramebufferAttachmentParameter")) return;
    glGetFramebufferAttachmentParameteriv(static_cast<GLenum>(target),
                                          static_cast<GLenum>(attachment),
                                          static_cast<GLenum>(pname), &m_intSlot);
  });
  return m_intSlot;
}

JSValueRef JSZeloGL::getUniformEx(const char* name) {
  m_numbers.clear();
  if (!modeOne()) {
    JM_LOG_INFO("getUniformEx is not supported");
    return numberList();
  }
  post([&, n = text(name)] {
    // Asks about the program in use, not the cached program the source-based queries share.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program <= 0) return;
    GLint location = glGetUniformLocation(static_cast<GLuint>(program), n.c_str());
    // An unknown name leaves the list empty, which a script can tell from a uniform whose value is
    // 0.
    if (location < 0) return;
    GLuint index = GL_INVALID_INDEX;
    const char* names[1] = {n.c_str()};
    // A location and an index are different numbers: GL gives the value by location but the type
    // by index, so both are looked up.
    glGetUniformIndices(static_cast<GLuint>(program), 1, names, &index);
    if (index == GL_INVALID_INDEX) return;
    GLint type = 0;
    glGetActiveUniformsiv(static_cast<GLuint>(program), 1, &index, GL_UNIFORM_TYPE, &type);
    GLenum base = 0;
    int32_t count = 0;
    if (!uniformShape(static_cast<GLenum>(type), &base, &count)) return;
    // The base type leads the list so the script can pick the right kind of value. A vec3 of 1, 2,
    // 3 comes out as 5126 (GL_FLOAT), 1, 2, 3.
    m_numbers.push_back(static_cast<float>(base));
    if (base == GL_FLOAT) {
      // Sixteen places hold the largest shape in the table, a 4 by 4 matrix.
      float values[16] = {0};
      glGetUniformfv(static_cast<GLuint>(program), location, values);
      for (int32_t i = 0; i < count; ++i) m_numbers.push_back(values[i]);
    } else {
      // Booleans and samplers are read as integers too, so a true bool arrives as a nonzero number
      // after its GL_BOOL tag.
      GLint values[16] = {0};
      glGetUniformiv(static_cast<GLuint>(program), location, values);
      for (int32_t i = 0; i < count; ++i) m_numbers.push_back(static_cast<float>(values[i]));
    }
  });
  return numberList();
}

// Script values are built here on the calling thread. Posted work must only fill m_numbers and
// leave the script context alone.
JSValueRef JSZeloGL::numberList() { return makeNumberArray(m_numbers); }

JSValueRef JSZeloGL::readPixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t format, int32_t type) {
  m_bytes.clear();
  // Stays null for an accepted request. The packed types are tied to a format: 5_6_5 goes with
  // GL_RGB only, 4_4_4_4 and 5_5_5_1 with GL_RGBA only.
  const char* refusal = nullptr;
  if (format != GL_ALPHA && format != GL_RGB && format != GL_RGBA) refusal = "ZeloGL Invalid parameter";
  else if (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
    refusal = format == GL_RGBA ? nullptr : "ZeloGL Invalid operation";
  else if (type == GL_UNSIGNED_SHORT_5_6_5)
    refusal = format == GL_RGB ? nullptr : "ZeloGL Invalid operation";
  else if (type != GL_UNSIGNED_BYTE && type != GL_FLOAT) refusal = "ZeloGL Invalid parameter";
  else if (width < 1 || height < 1 || width > (1 << 14) || height > (1 << 14))
    refusal = "ZeloGL Invalid parameter";
  // A refused request is logged and gives an empty buffer. It is not recorded as a GL error.
  if (refusal) {
    JM_LOG_ERROR("%s", refusal);
    return createJSArrayBuffer(nullptr, 0);
  }
  bool one = modeOne();
  // Widened before multiplying: 16,384 by 16,384 pixels are 1,073,741,824 bytes, and the sixfold
  // reservation below no longer fits in 32 bits.
  uint64_t rgbaBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  // The RGBA rows, the converted copy (up to 4 floats a pixel) and the
  // script's ArrayBuffer live at once.
  JMMemoryReservation block(rgbaBytes * 6);
  post([&] {
    // Thread mode 2 reads after the frames already handed over and the
    // commands this frame wrote so far, as thread mode 1 does.
    if (one) runPending();
    else if (JMMorixRender* render = morixRender()) render->runPendingInTask();
    // Tested after the commands have run, so they take effect even if the read is refused. The
    // error goes to the command target and the script gets an empty buffer.
    if (!block.ok()) {
      if (JMMorixRender* render = morixRender()) {
        render->commandTarget().recordError(GL_OUT_OF_MEMORY, "readPixels");
      }
      return;
    }
    std::vector<unsigned char> rgba(rgbaBytes);
    GLint alignment = 4;
    // The script's own pack alignment is saved and put back after the read. With 1 the rows have
    // no padding: at 8, a row of 3 pixels would take 16 bytes instead of 12, more than the vector
    // has room for.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Always read as RGBA bytes, whatever the script asked for; the conversion to its format and
    // type follows on the CPU.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // The one case that needs no conversion, so the vector is moved and not copied.
    if (format == GL_RGBA && type == GL_UNSIGNED_BYTE) m_bytes = std::move(rgba);
    else JMTexturePixels::convertReadback(rgba.data(), width, height, static_cast<uint32_t>(format),
                                          static_cast<uint32_t>(type), m_bytes);
  });
  JSValueRef pixels = createJSArrayBuffer(m_bytes.data(), m_bytes.size());
  // clear() would keep the capacity, and one large read would then hold its memory until the next.
  // Assigning a new vector lets it go.
  m_bytes = std::vector<unsigned char>();
  return pixels;
}

int32_t JSZeloGL::getErrorEx() {
  m_intSlot = 0;
  bool one = modeOne();
  post([&] {
    JMMorixRender* render = morixRender();
    if (!render) return;
    // The error of a command written earlier is seen, as GL would see it.
    if (one) runPending();
    else render->runPendingInTask();
    // Asked of the command target and not of GL itself, since refusals such as an unknown query
    // name are recorded there.
    m_intSlot = static_cast<int32_t>(render->commandTarget().getError());
  });
  return m_intSlot;
}

JSValueRef JSZeloGL::queryGL(int32_t kind, int32_t a, int32_t b, int32_t c) {
  // A local filled through the reference capture. It stays empty when there is no render, and the
  // script gets an empty array.
  std::vector<double> answer;
  bool one = modeOne();
  post([&] {
    JMMorixRender* render = morixRender();
    if (!render) return;
    if (one) runPending();
    else render->runPendingInTask();
    answer = JMGLStateQuery::run(render->commandTarget(), kind, a, b, c);
  });
  // The doubles narrow to float here, so integers above 16,777,216 may be rounded.
  m_numbers.assign(answer.begin(), answer.end());
  return numberList();
}

std::string JSZeloGL::validateShaderEx(const char* source, int32_t type) {
  // Needs no render and no post, so it works in every thread mode. Null is checked as an empty
  // text.
  return JMShaderValidator::check(text(source), type);
}

std::string JSZeloGL::preprocessShaderEx(const char* source, int32_t type) {
  return JMShaderValidator::preprocess(text(source), type);
}

std::string JSZeloGL::withoutUnusedMacroBodiesEx(const char* source) {
  return JMUnusedMacroBodies::dropped(text(source));
}

// ---- direct members ---------------------------------------------------------------

int32_t JSZeloGL::directQuery(const char* unsupported, const std::function<int32_t()>& query) {
  // Outside thread mode 1 the query is never called: the given text is logged and 0 is returned.
  if (!modeOne()) {
    JM_LOG_INFO("%s", unsupported);
    return 0;
  }
  // Written commands come first so that the query sees the state the script believes it has set.
  runPending();
  // Runs on the calling thread without a post, so the GL context must be current there.
  return query();
}

int32_t JSZeloGL::checkFramebufferStatusEx(int32_t target) {
  return directQuery("checkFramebufferStatus not supported", [&] {
    // GL's own answer for a complete framebuffer is not 0, so the 0 given in other modes cannot be
    // taken for it.
    return static_cast<int32_t>(glCheckFramebufferStatus(static_cast<GLenum>(target)));
  });
}

int32_t JSZeloGL::getBufferParameterEx(int32_t target, int32_t pname) {
  return directQuery("getBufferParameter not supported", [&] {
    GLint value = 0;
    // A refused name still returns 0, and INVALID_ENUM is recorded for the script to find.
    if (!knownQueryName(Family::buffer, pname, "getBufferParameterEx")) return value;
    glGetBufferParameteriv(static_cast<GLenum>(target), static_cast<GLenum>(pname), &value);
    return value;
  });
}

int32_t JSZeloGL::getRenderbufferParameterEx(int32_t target, int32_t pname) {
  return directQuery("getRenderbufferParameter not supported", [&] {
    GLint value = 0;
    if (!knownQueryName(Family::renderbuffer, pname, "getRenderbufferParameterEx")) return value;
    glGetRenderbufferParameteriv(static_cast<GLenum>(target), static_cast<GLenum>(pname), &value);
    return value;
  });
}

int32_t JSZeloGL::getTexParameterEx(int32_t target, int32_t pname) {
  return directQuery("getTexParameter not supported", [&] {
    if (!knownQueryName(Family::texture, pname, "getTexParameterEx")) return 0;
    // Uses the table's storage, sized by name, where the buffer and renderbuffer queries make do
    // with one integer.
    GLint* values = JMGLQueryValues::integers(Family::texture, static_cast<GLenum>(pname));
    glGetTexParameteriv(static_cast<GLenum>(target), static_cast<GLenum>(pname), values);
    return values[0];
  });
}

int32_t JSZeloGL::isEnabled(uint32_t capability) {
  // Thread mode 2: the script thread holds no GL context to ask.
  if (!modeOne()) return 0;
  // Enabling and disabling are commands too, so those already written must run before GL is asked.
  runPending();
  return glIsEnabled(capability) ? 1 : 0;
}

int32_t JSZeloGL::getVertexAttribEx(int32_t index, int32_t pname) {
  return directQuery("getVertexAttrib not supported", [&] {
    // Four places, because GL_CURRENT_VERTEX_ATTRIB writes four values. This method returns the
    // first; getVertexAttribExfv returns them all.
    GLint values[4] = {0, 0, 0, 0};
    if (!knownQueryName(Family::vertexAttrib, pname, "getVertexAttribEx")) return 0;
    glGetVertexAttribiv(static_cast<GLuint>(index), static_cast<GLenum>(pname), values);
    return values[0];
  });
}

JSValueRef JSZeloGL::getVertexAttribExfv(int32_t index, int32_t pname) {
  m_numbers.clear();
  if (!modeOne()) {
    JM_LOG_INFO("getVertexAttrib not supported");
    return numberList();
  }
  runPending();
  if (!knownQueryName(Family::vertexAttrib, pname, "getVertexAttribExfv")) return numberList();
  float values[4] = {0, 0, 0, 0};
  glGetVertexAttribfv(static_cast<GLuint>(index), static_cast<GLenum>(pname), values);
  // Always four numbers: a name with a single value fills the first and leaves the other three at
  // 0. A refused name gives an empty array instead.
  m_numbers.assign(values, values + 4);
  return numberList();
}

int32_t JSZeloGL::getVertexAttribOffset(int32_t index, int32_t pname) {
  return directQuery("getVertexAttribOffset not supported", [&] {
    void* pointer = nullptr;
    // The only name GL has for this call, so any other is refused without consulting the query
    // table.
    if (pname != GL_VERTEX_ATTRIB_ARRAY_POINTER) {
      refuseQueryName("getVertexAttribOffset");
      return 0;
    }
    glGetVertexAttribPointerv(static_cast<GLuint>(index), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // With a buffer bound to the attribute, GL returns the byte offset in the form of a pointer:
    // an offset of 12 comes back as 12. Only the low 32 bits are kept.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer));
  });
}

} // namespace zelo
