// GL command stream dispatcher.
//
// Index
//   [reader loop]        step, run, nesting
//   [engine commands]    0-71: uniform upload, registers, images, overlay
//   [GL commands]        128-276, in opcode order
//   [table]              the 277 handlers with their fixed argument words
//
// Rules: a handler reads its fixed words unchecked (the loop checked them
// once) and takes its block only through the reader, which bounds it. Only
// text blocks are copied; everything else is read in place.
#include "JMZeloGLDispatch.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "IImageManager.h"
#include "JMArrayBufferManager.h"
#include "JMLog.h"
#include "JMRegister.h"
#include "JMStreamReader.h"
#include "JMTexturePixels.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"

namespace zelo {

namespace {

// The fixed argument words of one command, already checked to be there;
// passed by value so a handler reads them from registers.
struct Args {
  const unsigned char* p;
  uint32_t u32() {
    uint32_t v;
    std::memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    float v;
    std::memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  unsigned char byte() { return static_cast<unsigned char>(u32() & 0xff); }
  uint64_t u64() {
    uint64_t v;
    std::memcpy(&v, p, 8);
    p += 8;
    return v;
  }
};

using Handler = void (*)(JMZeloGL&, Args, JMStreamReader&);

// A table entry: carries out one command whose argument words start at p
// and answers where the next command starts (null: the stream ended inside
// this one, the reader is failed). The handler is a template argument, so it
// is inlined, and a command without a block advances by a constant: the
// next position never waits on a load.
using Step = const unsigned char* (*)(JMZeloGL&, const unsigned char* p,
                                      const unsigned char* end, JMStreamReader&);

template <uint8_t Words, Handler H>
inline const unsigned char* fixedStep(JMZeloGL& gl, const unsigned char* p,
                                      const unsigned char* end, JMStreamReader& r) {
  if (static_cast<size_t>(end - p) < Words * 4u) {
    r.fail();
    return nullptr;
  }
  H(gl, Args{p}, r);
  return p + Words * 4u;
}

// For commands with a block: the handler takes it through the reader.
template <uint8_t Words, Handler H>
inline const unsigned char* blockStep(JMZeloGL& gl, const unsigned char* p,
                                      const unsigned char* end, JMStreamReader& r) {
  if (static_cast<size_t>(end - p) < Words * 4u) {
    r.fail();
    return nullptr;
  }
  r.seekPointer(p + Words * 4u);
  H(gl, Args{p}, r);
  return r.failed() ? nullptr : r.cursor();
}

// The same steps where the loop knows the command's fixed words are there.
template <uint8_t Words, Handler H>
inline const unsigned char* fixedFastStep(JMZeloGL& gl, const unsigned char* p,
                                          const unsigned char*, JMStreamReader& r) {
  H(gl, Args{p}, r);
  return p + Words * 4u;
}
template <uint8_t Words, Handler H>
inline const unsigned char* blockFastStep(JMZeloGL& gl, const unsigned char* p,
                                          const unsigned char* end, JMStreamReader& r) {
  return blockStep<Words, H>(gl, p, end, r);
}
// No command has more fixed words than this.
constexpr ptrdiff_t kMostFixedWords = 9;

// Per thread, with the cheap TLS model: the loop writes it on every command.
#define JM_FAST_TLS __attribute__((tls_model("initial-exec"))) thread_local
JM_FAST_TLS uint32_t t_lastOpcode = 0;
JM_FAST_TLS int32_t t_depth = 0;
// Commands left to the current frame; 0 once the frame was cut. A run keeps
// its own copy and hands it over around a nested run (opcode 6).
JM_FAST_TLS uint32_t t_frameBudget = JMZeloGLDispatch::kMaxFrameCommands;
// A list nested too deep is logged once a frame: a list that runs itself
// several times would otherwise log at every leaf.
JM_FAST_TLS bool t_nestingLogged = false;

// ---- [reader loop] ------------------------------------------------------------

using Table = std::array<Step, JMZeloGLDispatch::kHandlerCount>;
Table makeTable();
// Built before main: the hot loop reads it with no guard.
const Table g_table = makeTable();

void reportTruncated(const JMStreamReader& r, uint32_t commandStart) {
  JM_LOG_ERROR("JMZeloGLDispatch truncated command %u at byte %u of %u", t_lastOpcode,
               commandStart, r.end());
}

void reportWrongOpcode(uint32_t op) {
  JM_LOG_ERROR("JMZeloGLDispatch::dispatchScriptCmd Wrong command number!,cmd=%d",
               static_cast<int32_t>(op));
}

void reportCut() {
  JM_LOG_ERROR("JMZeloGLDispatch cut the frame after %u commands (last command %u)",
               JMZeloGLDispatch::kMaxFrameCommands, t_lastOpcode);
}

// A new top-level run: a new frame for the command and vertex budgets.
void beginFrame(JMZeloGL& gl) {
  t_frameBudget = JMZeloGLDispatch::kMaxFrameCommands;
  t_nestingLogged = false;
  gl.beginFrame();
}

// One run of a stream; the outermost of its own starts a frame.
struct RunScope {
  explicit RunScope(JMZeloGL& gl, JMZeloGLDispatch::Frame frame = JMZeloGLDispatch::Frame::ownRun) {
    if (t_depth == 0 && frame == JMZeloGLDispatch::Frame::ownRun) beginFrame(gl);
    gl.noteCommandsRun();
    ++t_depth;
  }
  ~RunScope() { --t_depth; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

template <bool One>
void runCommands(JMZeloGL& gl, JMStreamReader& r);

JMZeloGL* target(const char* caller) {
  JMZeloGL* gl = JMZeloGL::current();
  if (!gl) JM_LOG_ERROR("JMZeloGLDispatch::%s no command target", caller);
  return gl;
}

void logText(const char* text) { JM_LOG_ERROR("%s", text); }

// ---- [engine commands] ---------------------------------------------------------

template <void (JMWebGLPlus::*Upload)(uint32_t, bool, int32_t)>
void uniformMatrixEx(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t location = a.u32();
  bool transpose = a.byte() != 0;
  int32_t bufferId = a.i32();
  if (gl.webGLPlus()) (gl.webGLPlus()->*Upload)(location, transpose, bufferId);
}

void addShaderUniform(JMZeloGL&, Args a, JMStreamReader&) {
  for (int i = 0; i < 5; ++i) a.u32();
  logText("JMZeloGLDispatch::_zeloGL_addShaderUniform error");
}

void uploadShaderUniforms(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t commandId = a.i32();
  int32_t dataId = a.i32();
  if (gl.webGLPlus()) gl.webGLPlus()->uploadShaderUniforms(commandId, dataId);
}

void uploadShaderUniformsBuffer(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t commandId = a.i32();
  int32_t length = a.i32();
  const unsigned char* data = r.block(length, false);
  if (data && gl.webGLPlus()) gl.webGLPlus()->uploadShaderUniformsBuffer(commandId, data, length);
}

void runSharedCommandBuffer(JMZeloGL& gl, Args a, JMStreamReader&){ gl.runSharedCommandBuffer(a.i32()); }

void skipTwo(JMZeloGL&, Args a, JMStreamReader&) {
  a.u32();
  a.u32();
}

unsigned char* checkedRegister(JMZeloGL& gl, int32_t index, int32_t length, const char* caller) {
  JMRegister* registers = gl.registerFile();
  unsigned char* reg = registers ? registers->registerAt(index) : nullptr;
  if (!reg) {
    JM_LOG_ERROR("JMZeloGLDispatch::%s bad register index %d", caller, index);
    return nullptr;
  }
  if (length < 0 || length > JMRegister::kRegisterBytes) {
    JM_LOG_ERROR("JMZeloGLDispatch::%s bad length %d", caller, length);
    return nullptr;
  }
  return reg;
}

// The shared buffer's bytes at offset when offset + length lies inside them.
unsigned char* checkedBufferBytes(JMZeloGL& gl, int32_t bufferId, int32_t offset, int32_t length,
                                  const char* caller) {
  JMArrayBufferManager* manager = gl.arrayBufferManager();
  JMArrayBufferData* buffer = manager ? manager->get(bufferId) : nullptr;
  if (!buffer || !buffer->data()) {
    JM_LOG_ERROR("JMZeloGLDispatch::%s no shared buffer %d", caller, bufferId);
    return nullptr;
  }
  if (offset < 0 || static_cast<int64_t>(offset) + length > buffer->byteLength()) {
    JM_LOG_ERROR("JMZeloGLDispatch::%s offset %d + %d outside %d bytes", caller, offset, length,
                 buffer->byteLength());
    return nullptr;
  }
  return buffer->data() + offset;
}

void writeRegister(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t index = a.i32();
  int32_t sourceOffset = a.i32();
  int32_t length = a.i32();
  const unsigned char* block = r.block(length, true);
  if (!block) return;
  unsigned char* reg = checkedRegister(gl, index, length, "writeRegister");
  if (!reg) return;
  if (sourceOffset < 0 || static_cast<int64_t>(sourceOffset) + length > length) {
    JM_LOG_ERROR("JMZeloGLDispatch::writeRegister offset %d outside the block", sourceOffset);
    return;
  }
  std::memcpy(reg, block + sourceOffset, static_cast<size_t>(length));
}

void loadRegister(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t index = a.i32();
  int32_t bufferId = a.i32();
  int32_t offset = a.i32();
  int32_t length = a.i32();
  unsigned char* reg = checkedRegister(gl, index, length, "loadRegister");
  unsigned char* bytes = reg ? checkedBufferBytes(gl, bufferId, offset, length, "loadRegister") : nullptr;
  if (bytes) std::memcpy(reg, bytes, static_cast<size_t>(length));
}

void operateRegister(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t w[6];
  for (int32_t& word : w) word = a.i32();
  if (!gl.registerFile() || gl.registerFile()->operate(w[0], w[1], w[2], w[3], w[4], w[5]) == 0) {
    JM_LOG_ERROR("JMZeloGLDispatch::operateRegister bad register index");
  }
}

void storeRegister(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t bufferId = a.i32();
  int32_t offset = a.i32();
  int32_t index = a.i32();
  int32_t length = a.i32();
  unsigned char* reg = checkedRegister(gl, index, length, "storeRegister");
  unsigned char* bytes = reg ? checkedBufferBytes(gl, bufferId, offset, length, "storeRegister") : nullptr;
  if (bytes) std::memcpy(bytes, reg, static_cast<size_t>(length));
}

void setImage(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t id = a.i32();
  gl.setImage(id, a.u64());
}
void deleteImage(JMZeloGL& gl, Args a, JMStreamReader&){ gl.deleteImage(a.i32()); }
void releaseImagePixels(JMZeloGL& gl, Args a, JMStreamReader&){ gl.releaseImagePixels(a.i32()); }
void setImageReleaseSpaceTime(JMZeloGL& gl, Args a, JMStreamReader&){ gl.setImageReleaseSpaceTime(a.i32()); }
void setPremultiplyAlpha(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t id = a.i32();
  gl.setPremultiplyAlpha(id, a.i32() != 0);
}
void perfAddData(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t id = a.i32();
  uint32_t colour = a.u32();
  float scale = a.f32();
  gl.perfAddData(id, colour, scale, a.f32());
}
void perfUpdateDt(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t id = a.i32();
  gl.perfUpdateDt(id, a.f32());
}
void setMainContextSize(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t width = a.i32();
  gl.setMainContextSize(width, a.i32());
}
void showFramebuffer(JMZeloGL& gl, Args a, JMStreamReader&) { gl.showFramebuffer(a.i32()); }

// ---- [GL commands] -------------------------------------------------------------

template <const char* Text>
void unsupported(JMZeloGL&, Args, JMStreamReader&) {
  logText(Text);
}

constexpr char kGetContextAttributes[] = "getContextAttributes can't support";
constexpr char kIsContextLost[] = "isContextLost can't support";
constexpr char kGetSupportedExtensions[] = "getSupportedExtensions can't support";
constexpr char kGetExtension[] = "getExtension can't support";
constexpr char kUseTexture[] = "useTexture can't support";
constexpr char kCheckFramebufferStatus[] = "checkFramebufferStatus can't support";
constexpr char kGetActiveAttrib[] = "getActiveAttrib can't support";
constexpr char kGetActiveUniform[] = "getActiveUniform can't support";
constexpr char kGetAttribLocation[] =
    "Serious error, it should not call this function. JMZeloGLDispatch::_zeloGL_getAttribLocation";
constexpr char kGetBufferParameter[] = "getBufferParameter can't support";
constexpr char kGetFramebufferAttachmentParameter[] =
    "getFramebufferAttachmentParameter can't support";
constexpr char kGetProgramParameter[] = "getProgramParameter can't support";
constexpr char kGetProgramInfoLog[] = "getProgramInfoLog can't support";
constexpr char kGetRenderbufferParameter[] = "getRenderbufferParameter can't support";
constexpr char kGetShaderPrecision[] = "getShaderPrecision can't support";
constexpr char kGetShaderParameter[] = "getShaderParameter can't support";
constexpr char kGetShaderInfoLog[] = "getShaderInfoLog can't support";
constexpr char kGetShaderSource[] = "getShaderSource can't support";
constexpr char kGetTexParameter[] = "getTexParameter can't support";
constexpr char kGetUniform[] = "getUniform can't support";
constexpr char kGetVertexAttrib[] = "getVertexAttrib can't support";
constexpr char kGetVertexAttribOffset[] = "getVertexAttribOffset can't support";
constexpr char kIsBuffer[] = "isBuffer can't support";
constexpr char kIsEnabled[] = "isEnabled can't support";
constexpr char kIsFramebuffer[] = "isFramebuffer can't support";
constexpr char kIsProgram[] = "isProgram can't support";
constexpr char kIsRenderbuffer[] = "isRenderbuffer can't support";
constexpr char kIsShader[] = "isShader can't support";
constexpr char kIsTexture[] = "isTexture can't support";
constexpr char kReadPixels[] = "readPixels can't support";

void nothing(JMZeloGL&, Args, JMStreamReader&) {}

void useTexture(JMZeloGL&, Args a, JMStreamReader&) {
  a.u32();
  logText(kUseTexture);
}

// One-word commands on an enum or an id.
template <void (JMZeloGL::*Op)(GLenum)>
void enumOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  (gl.*Op)(a.u32());
}
template <void (JMZeloGL::*Op)(int32_t)>
void idOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  (gl.*Op)(a.i32());
}
template <GLuint (JMZeloGL::*Op)(int32_t)>
void createOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  (gl.*Op)(a.i32());
}
template <void (JMZeloGL::*Op)(GLuint)>
void indexOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  (gl.*Op)(a.u32());
}
// Two-word commands: target and id, or two enums.
template <void (JMZeloGL::*Op)(GLenum, int32_t)>
void enumIdOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum e = a.u32();
  (gl.*Op)(e, a.i32());
}
template <void (JMZeloGL::*Op)(GLenum, GLenum)>
void enum2Op(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum first = a.u32();
  (gl.*Op)(first, a.u32());
}
template <void (JMZeloGL::*Op)(int32_t, int32_t)>
void id2Op(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t first = a.i32();
  (gl.*Op)(first, a.i32());
}
template <void (JMZeloGL::*Op)(int32_t, int32_t, int32_t, int32_t)>
void rectOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t x = a.i32(), y = a.i32(), w = a.i32();
  (gl.*Op)(x, y, w, a.i32());
}
template <void (JMZeloGL::*Op)(float, float, float, float)>
void float4Op(JMZeloGL& gl, Args a, JMStreamReader&) {
  float x = a.f32(), y = a.f32(), z = a.f32();
  (gl.*Op)(x, y, z, a.f32());
}

void bindAttribLocation(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t program = a.i32();
  GLuint index = a.u32();
  int32_t length = a.i32();
  std::string name;
  if (r.text(length, name)) gl.bindAttribLocation(program, index, name);
}

void blendFuncSeparate(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum srcRGB = a.u32(), dstRGB = a.u32(), srcAlpha = a.u32();
  gl.blendFuncSeparate(srcRGB, dstRGB, srcAlpha, a.u32());
}

void bufferDataSize(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t size = a.i32();
  gl.bufferData(target, size, a.u32());
}

void bufferDataBlock(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  GLenum usage = a.u32();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* data = r.block(length, true);
  if (data) gl.bufferData(target, length, data, usage);
}

void bufferSubData(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  int32_t offset = a.i32();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* data = r.block(length, true);
  if (data) gl.bufferSubData(target, offset, length, data);
}

void clearDepth(JMZeloGL& gl, Args a, JMStreamReader&){ gl.clearDepth(a.f32()); }
void clearStencil(JMZeloGL& gl, Args a, JMStreamReader&){ gl.clearStencil(a.i32()); }

void colorMask(JMZeloGL& gl, Args a, JMStreamReader&) {
  unsigned char red = a.byte(), green = a.byte(), blue = a.byte();
  gl.colorMask(red, green, blue, a.byte());
}

void copyTexImage2D(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t level = a.i32();
  GLenum internalformat = a.u32();
  int32_t x = a.i32(), y = a.i32(), w = a.i32(), h = a.i32();
  gl.copyTexImage2D(target, level, internalformat, x, y, w, h, a.i32());
}

void copyTexSubImage2D(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t w[7];
  for (int32_t& v : w) v = a.i32();
  gl.copyTexSubImage2D(target, w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
}

void createShader(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t id = a.i32();
  gl.createShader(id, a.u32());
}

void depthMask(JMZeloGL& gl, Args a, JMStreamReader&){ gl.depthMask(a.byte()); }

void depthRange(JMZeloGL& gl, Args a, JMStreamReader&) {
  float zNear = a.f32();
  gl.depthRange(zNear, a.f32());
}

void drawArrays(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum mode = a.u32();
  int32_t first = a.i32();
  gl.drawArrays(mode, first, a.i32());
}

void drawElements(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum mode = a.u32();
  int32_t count = a.i32();
  GLenum type = a.u32();
  gl.drawElements(mode, count, type, a.i32());
}

void noArgs(void (JMZeloGL::*op)(), JMZeloGL& gl) { (gl.*op)(); }
void finish(JMZeloGL& gl, Args, JMStreamReader&) { noArgs(&JMZeloGL::finish, gl); }
void flush(JMZeloGL& gl, Args, JMStreamReader&) { noArgs(&JMZeloGL::flush, gl); }
void getError(JMZeloGL& gl, Args, JMStreamReader&) { gl.getError(); }

void framebufferRenderbuffer(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32(), attachment = a.u32(), rbTarget = a.u32();
  gl.framebufferRenderbuffer(target, attachment, rbTarget, a.i32());
}

void framebufferTexture2D(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32(), attachment = a.u32(), texTarget = a.u32();
  int32_t texture = a.i32();
  gl.framebufferTexture2D(target, attachment, texTarget, texture, a.i32());
}

void getUniformLocation(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t program = a.i32();
  int32_t locationId = a.i32();
  int32_t length = a.i32();
  std::string name;
  if (r.text(length, name)) gl.getUniformLocation(program, locationId, name);
}

void lineWidth(JMZeloGL& gl, Args a, JMStreamReader&){ gl.lineWidth(a.f32()); }

void pixelStorei(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum pname = a.u32();
  gl.pixelStorei(pname, a.i32());
}

void polygonOffset(JMZeloGL& gl, Args a, JMStreamReader&) {
  float factor = a.f32();
  gl.polygonOffset(factor, a.f32());
}

void renderbufferStorage(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32(), internalformat = a.u32();
  int32_t w = a.i32();
  gl.renderbufferStorage(target, internalformat, w, a.i32());
}

void sampleCoverage(JMZeloGL& gl, Args a, JMStreamReader&) {
  float value = a.f32();
  gl.sampleCoverage(value, a.byte());
}

void shaderSource(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t shader = a.i32();
  int32_t length = a.i32();
  std::string source;
  if (r.text(length, source)) gl.shaderSource(shader, source);
}

void stencilFunc(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum func = a.u32();
  int32_t ref = a.i32();
  gl.stencilFunc(func, ref, a.u32());
}

void stencilFuncSeparate(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum face = a.u32(), func = a.u32();
  int32_t ref = a.i32();
  gl.stencilFuncSeparate(face, func, ref, a.u32());
}

void stencilMask(JMZeloGL& gl, Args a, JMStreamReader&){ gl.stencilMask(a.u32()); }

void stencilMaskSeparate(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum face = a.u32();
  gl.stencilMaskSeparate(face, a.u32());
}

void stencilOp(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum fail = a.u32(), zfail = a.u32();
  gl.stencilOp(fail, zfail, a.u32());
}

void stencilOpSeparate(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum face = a.u32(), fail = a.u32(), zfail = a.u32();
  gl.stencilOpSeparate(face, fail, zfail, a.u32());
}

// Image-form uploads: the engine image's RGBA pixels, converted for the
// format and laid out for the unpack alignment; pixels are dropped after.
void uploadFromImage(JMZeloGL& gl, bool sub, GLenum target, int32_t level, int32_t internalformat,
                     int32_t xoffset, int32_t yoffset, GLenum format, GLenum type,
                     int32_t imageId) {
  IImageManager* images = gl.imageManager();
  IGLImage* image = images ? images->getImage(imageId) : nullptr;
  if (!image) {
    logText(sub ? "JMZeloGLDispatch::_zeloGL_texSubImage2D image error"
                : "JMZeloGLDispatch::_zeloGL_texImage2D image error");
    return;
  }
  image->lockPixels();
  image->gpuRestoreRes();
  image->refreshPixels();
  int32_t width = image->width(), height = image->height();
  const unsigned char* pixels = image->pixels();
  if (width >= 1 && height >= 1 && pixels) {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GLenum layout = sub ? format : static_cast<GLenum>(internalformat);
    std::vector<unsigned char> converted;
    if (!JMTexturePixels::convertFromRGBA(pixels, width, height, layout, type, alignment,
                                          converted)) {
      JM_LOG_ERROR("JMZeloGLDispatch::uploadFromImage format 0x%x type 0x%x not served", layout,
                   type);
    } else if (sub) {
      gl.texSubImage2D(target, level, xoffset, yoffset, width, height, format, type,
                       converted.data(), static_cast<int64_t>(converted.size()));
    } else {
      gl.texImage2D(target, level, internalformat, width, height, 0, format, type,
                    converted.data(), static_cast<int64_t>(converted.size()));
    }
  }
  image->releaseBitmapData();
  image->unlockPixels();
}

void texImage2DImage(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t level = a.i32(), internalformat = a.i32();
  GLenum format = a.u32(), type = a.u32();
  uploadFromImage(gl, false, target, level, internalformat, 0, 0, format, type, a.i32());
}

void texSubImage2DImage(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t level = a.i32(), xoffset = a.i32(), yoffset = a.i32();
  GLenum format = a.u32(), type = a.u32();
  uploadFromImage(gl, true, target, level, 0, xoffset, yoffset, format, type, a.i32());
}

void texParameterf(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32(), pname = a.u32();
  gl.texParameterf(target, pname, a.f32());
}

void texParameteri(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32(), pname = a.u32();
  gl.texParameteri(target, pname, a.i32());
}

// Uniforms: scalar forms read their values, vector forms an exact block of
// whole elements (a remainder is consumed and dropped).
void uniform1f(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  gl.uniform1f(l, a.f32());
}
void uniform1i(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  gl.uniform1i(l, a.i32());
}
void uniform2f(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  float x = a.f32();
  gl.uniform2f(l, x, a.f32());
}
void uniform2i(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  int32_t x = a.i32();
  gl.uniform2i(l, x, a.i32());
}
void uniform3f(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  float x = a.f32(), y = a.f32();
  gl.uniform3f(l, x, y, a.f32());
}
void uniform3i(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  int32_t x = a.i32(), y = a.i32();
  gl.uniform3i(l, x, y, a.i32());
}
void uniform4f(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  float x = a.f32(), y = a.f32(), z = a.f32();
  gl.uniform4f(l, x, y, z, a.f32());
}
void uniform4i(JMZeloGL& gl, Args a, JMStreamReader&) {
  uint32_t l = a.u32();
  int32_t x = a.i32(), y = a.i32(), z = a.i32();
  gl.uniform4i(l, x, y, z, a.i32());
}

template <typename T, int32_t ElementBytes,
          void (JMZeloGL::*Op)(uint32_t, int32_t, const T*)>
void uniformVector(JMZeloGL& gl, Args a, JMStreamReader& r) {
  uint32_t l = a.u32();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* block = r.block(length, false);
  if (block) (gl.*Op)(l, length / ElementBytes, reinterpret_cast<const T*>(block));
}

template <int32_t ElementBytes,
          void (JMZeloGL::*Op)(uint32_t, int32_t, unsigned char, const float*)>
void uniformMatrix(JMZeloGL& gl, Args a, JMStreamReader& r) {
  uint32_t l = a.u32();
  unsigned char transpose = a.byte();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* block = r.block(length, false);
  if (block) (gl.*Op)(l, length / ElementBytes, transpose, reinterpret_cast<const float*>(block));
}

template <void (JMZeloGL::*Op)(GLuint, float)>
void attrib1(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint i = a.u32();
  (gl.*Op)(i, a.f32());
}
void vertexAttrib2f(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint i = a.u32();
  float x = a.f32();
  gl.vertexAttrib2f(i, x, a.f32());
}
void vertexAttrib3f(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint i = a.u32();
  float x = a.f32(), y = a.f32();
  gl.vertexAttrib3f(i, x, y, a.f32());
}
void vertexAttrib4f(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint i = a.u32();
  float x = a.f32(), y = a.f32(), z = a.f32();
  gl.vertexAttrib4f(i, x, y, z, a.f32());
}

// GL reads all the components, so a shorter block is refused.
template <int32_t Components, void (JMZeloGL::*Op)(GLuint, const float*)>
void attribVector(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLuint i = a.u32();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* block = r.block(length, false);
  if (!block) return;
  if (length < Components * 4) {
    JM_LOG_ERROR("JMZeloGLDispatch::vertexAttrib%dfv block of %d bytes", Components, length);
    return;
  }
  (gl.*Op)(i, reinterpret_cast<const float*>(block));
}

void vertexAttribPointer(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint index = a.u32();
  int32_t size = a.i32();
  GLenum type = a.u32();
  unsigned char normalized = a.byte();
  int32_t stride = a.i32();
  gl.vertexAttribPointer(index, size, type, normalized, stride, a.i32());
}

void compressedTexImage2D(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  int32_t level = a.i32();
  GLenum internalformat = a.u32();
  int32_t w = a.i32(), h = a.i32(), border = a.i32(), length = a.i32();
  if (length < 1) return;
  const unsigned char* data = r.block(length, true);
  if (data) gl.compressedTexImage2D(target, level, internalformat, w, h, border, length, data);
}

void compressedTexSubImage2D(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  int32_t level = a.i32(), x = a.i32(), y = a.i32(), w = a.i32(), h = a.i32();
  GLenum format = a.u32();
  int32_t length = a.i32();
  if (length < 1) return;
  const unsigned char* data = r.block(length, true);
  if (data) gl.compressedTexSubImage2D(target, level, x, y, w, h, format, length, data);
}

void texImage2DData(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  int32_t level = a.i32(), internalformat = a.i32(), w = a.i32(), h = a.i32(), border = a.i32();
  GLenum format = a.u32(), type = a.u32();
  int32_t length = a.i32();
  const unsigned char* data = nullptr;
  if (length >= 1 && !(data = r.block(length, true))) return;
  gl.texImage2D(target, level, internalformat, w, h, border, format, type, data, length);
}

void texSubImage2DData(JMZeloGL& gl, Args a, JMStreamReader& r) {
  GLenum target = a.u32();
  int32_t level = a.i32(), x = a.i32(), y = a.i32(), w = a.i32(), h = a.i32();
  GLenum format = a.u32(), type = a.u32();
  int32_t length = a.i32();
  const unsigned char* data = nullptr;
  if (length >= 1 && !(data = r.block(length, true))) return;
  gl.texSubImage2D(target, level, x, y, w, h, format, type, data, length);
}

void readPixelsToCallback(JMZeloGL& gl, Args a, JMStreamReader&) {
  int32_t x = a.i32(), y = a.i32(), w = a.i32(), h = a.i32();
  GLenum format = a.u32(), type = a.u32();
  int32_t object = a.i32();
  gl.readPixelsToCallback(x, y, w, h, format, type, object, a.i32());
}

void vertexAttribDivisor(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLuint index = a.u32();
  gl.vertexAttribDivisor(index, a.u32());
}

void drawArraysInstanced(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum mode = a.u32();
  int32_t first = a.i32(), count = a.i32();
  gl.drawArraysInstanced(mode, first, count, a.i32());
}

void drawElementsInstanced(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum mode = a.u32();
  int32_t count = a.i32();
  GLenum type = a.u32();
  int32_t offset = a.i32();
  gl.drawElementsInstanced(mode, count, type, offset, a.i32());
}

void flipTextureY(JMZeloGL& gl, Args a, JMStreamReader&) {
  for (int i = 0; i < 5; ++i) a.u32();
  int32_t texture = a.i32(), w = a.i32();
  gl.flipTextureY(w, a.i32(), texture);
}

void texStorage2D(JMZeloGL& gl, Args a, JMStreamReader&) {
  GLenum target = a.u32();
  int32_t levels = a.i32();
  GLenum internalformat = a.u32();
  int32_t w = a.i32();
  gl.texStorage2D(target, levels, internalformat, w, a.i32());
}

// Commands of nearly every draw: the loop dispatches them by a switch, so
// their handlers inline into it; the rest go through the table.
#define JM_HOT_COMMANDS(X)                                                                  \
  X(132, fixed, 1, enumOp<&JMZeloGL::activeTexture>)                                    \
  X(135, fixed, 2, enumIdOp<&JMZeloGL::bindBuffer>)                                     \
  X(138, fixed, 2, enumIdOp<&JMZeloGL::bindTexture>)                                    \
  X(143, fixed, 2, enum2Op<&JMZeloGL::blendFunc>)                                       \
  X(174, fixed, 1, enumOp<&JMZeloGL::disable>)                                          \
  X(176, fixed, 3, drawArrays)                                                          \
  X(177, fixed, 4, drawElements)                                                        \
  X(178, fixed, 1, enumOp<&JMZeloGL::enable>)                                           \
  X(179, fixed, 1, indexOp<&JMZeloGL::enableVertexAttribArray>)                         \
  X(232, fixed, 2, uniform1f)                                                           \
  X(234, fixed, 2, uniform1i)                                                           \
  X(244, fixed, 5, uniform4f)                                                           \
  X(245, block, 2, uniformVector<float, 16, &JMZeloGL::uniform4fv>)                     \
  X(250, block, 3, uniformMatrix<64, &JMZeloGL::uniformMatrix4fv>)                      \
  X(251, fixed, 1, idOp<&JMZeloGL::useProgram>)                                         \
  X(261, fixed, 6, vertexAttribPointer)

// ---- [table] ---------------------------------------------------------------------

Table makeTable() {
  Table t;
  t.fill(fixedStep<0, nothing>);
#define JM_TABLE_ENTRY(opcode, kind, words, ...) t[opcode] = kind##Step<words, __VA_ARGS__>;
  JM_HOT_COMMANDS(JM_TABLE_ENTRY)
#undef JM_TABLE_ENTRY
  t[0] = fixedStep<3, uniformMatrixEx<&JMWebGLPlus::uniformMatrix2fvEx>>;
  t[1] = fixedStep<3, uniformMatrixEx<&JMWebGLPlus::uniformMatrix3fvEx>>;
  t[2] = fixedStep<3, uniformMatrixEx<&JMWebGLPlus::uniformMatrix4fvEx>>;
  t[3] = fixedStep<5, addShaderUniform>;
  t[4] = fixedStep<2, uploadShaderUniforms>;
  t[5] = blockStep<2, uploadShaderUniformsBuffer>;
  t[6] = fixedStep<1, runSharedCommandBuffer>;
  t[7] = blockStep<3, writeRegister>;
  t[8] = fixedStep<4, loadRegister>;
  for (uint32_t op = 9; op <= 14; ++op) t[op] = fixedStep<2, skipTwo>;
  t[15] = fixedStep<6, operateRegister>;
  t[16] = fixedStep<4, storeRegister>;
  t[64] = fixedStep<3, setImage>;
  t[65] = fixedStep<1, deleteImage>;
  t[66] = fixedStep<1, releaseImagePixels>;
  t[67] = fixedStep<1, setImageReleaseSpaceTime>;
  t[68] = fixedStep<2, setPremultiplyAlpha>;
  t[69] = fixedStep<4, perfAddData>;
  t[70] = fixedStep<2, perfUpdateDt>;
  t[71] = fixedStep<2, setMainContextSize>;
  t[72] = fixedStep<1, showFramebuffer>;

  t[128] = fixedStep<0, unsupported<kGetContextAttributes>>;
  t[129] = fixedStep<0, unsupported<kIsContextLost>>;
  t[130] = fixedStep<0, unsupported<kGetSupportedExtensions>>;
  t[131] = fixedStep<0, unsupported<kGetExtension>>;
  t[133] = fixedStep<2, id2Op<&JMZeloGL::attachShader>>;
  t[134] = blockStep<3, bindAttribLocation>;
  t[136] = fixedStep<2, enumIdOp<&JMZeloGL::bindFramebuffer>>;
  t[137] = fixedStep<2, enumIdOp<&JMZeloGL::bindRenderbuffer>>;
  t[139] = fixedStep<1, useTexture>;
  t[140] = fixedStep<4, float4Op<&JMZeloGL::blendColor>>;
  t[141] = fixedStep<1, enumOp<&JMZeloGL::blendEquation>>;
  t[142] = fixedStep<2, enum2Op<&JMZeloGL::blendEquationSeparate>>;
  t[144] = fixedStep<4, blendFuncSeparate>;
  t[145] = fixedStep<3, bufferDataSize>;
  t[146] = blockStep<3, bufferDataBlock>;
  t[147] = blockStep<3, bufferSubData>;
  t[148] = fixedStep<0, unsupported<kCheckFramebufferStatus>>;
  t[149] = fixedStep<1, enumOp<&JMZeloGL::clear>>;
  t[150] = fixedStep<4, float4Op<&JMZeloGL::clearColor>>;
  t[151] = fixedStep<1, clearDepth>;
  t[152] = fixedStep<1, clearStencil>;
  t[153] = fixedStep<4, colorMask>;
  t[154] = fixedStep<1, idOp<&JMZeloGL::compileShader>>;
  t[155] = fixedStep<8, copyTexImage2D>;
  t[156] = fixedStep<8, copyTexSubImage2D>;
  t[157] = fixedStep<1, createOp<&JMZeloGL::createBuffer>>;
  t[158] = fixedStep<1, createOp<&JMZeloGL::createFramebuffer>>;
  t[159] = fixedStep<1, createOp<&JMZeloGL::createProgram>>;
  t[160] = fixedStep<1, createOp<&JMZeloGL::createRenderbuffer>>;
  t[161] = fixedStep<2, createShader>;
  t[162] = fixedStep<1, createOp<&JMZeloGL::createTexture>>;
  t[163] = fixedStep<1, enumOp<&JMZeloGL::cullFace>>;
  t[164] = fixedStep<1, idOp<&JMZeloGL::deleteBuffer>>;
  t[165] = fixedStep<1, idOp<&JMZeloGL::deleteFramebuffer>>;
  t[166] = fixedStep<1, idOp<&JMZeloGL::deleteProgram>>;
  t[167] = fixedStep<1, idOp<&JMZeloGL::deleteRenderbuffer>>;
  t[168] = fixedStep<1, idOp<&JMZeloGL::deleteShader>>;
  t[169] = fixedStep<1, idOp<&JMZeloGL::deleteTexture>>;
  t[170] = fixedStep<1, enumOp<&JMZeloGL::depthFunc>>;
  t[171] = fixedStep<1, depthMask>;
  t[172] = fixedStep<2, depthRange>;
  t[173] = fixedStep<2, id2Op<&JMZeloGL::detachShader>>;
  t[175] = fixedStep<1, indexOp<&JMZeloGL::disableVertexAttribArray>>;
  t[180] = fixedStep<0, finish>;
  t[181] = fixedStep<0, flush>;
  t[182] = fixedStep<4, framebufferRenderbuffer>;
  t[183] = fixedStep<5, framebufferTexture2D>;
  t[184] = fixedStep<1, enumOp<&JMZeloGL::frontFace>>;
  t[185] = fixedStep<1, enumOp<&JMZeloGL::generateMipmap>>;
  t[186] = fixedStep<0, unsupported<kGetActiveAttrib>>;
  t[187] = fixedStep<0, unsupported<kGetActiveUniform>>;
  t[188] = fixedStep<0, unsupported<kGetAttribLocation>>;
  t[190] = fixedStep<0, unsupported<kGetBufferParameter>>;
  t[191] = fixedStep<0, getError>;
  t[192] = fixedStep<0, unsupported<kGetFramebufferAttachmentParameter>>;
  t[193] = fixedStep<0, unsupported<kGetProgramParameter>>;
  t[194] = fixedStep<0, unsupported<kGetProgramInfoLog>>;
  t[195] = fixedStep<0, unsupported<kGetRenderbufferParameter>>;
  t[196] = fixedStep<0, unsupported<kGetShaderPrecision>>;
  t[197] = fixedStep<0, unsupported<kGetShaderParameter>>;
  t[198] = fixedStep<0, unsupported<kGetShaderInfoLog>>;
  t[199] = fixedStep<0, unsupported<kGetShaderSource>>;
  t[200] = fixedStep<0, unsupported<kGetTexParameter>>;
  t[201] = fixedStep<0, unsupported<kGetUniform>>;
  t[202] = blockStep<3, getUniformLocation>;
  t[203] = fixedStep<0, unsupported<kGetVertexAttrib>>;
  t[204] = fixedStep<0, unsupported<kGetVertexAttribOffset>>;
  t[205] = fixedStep<2, enum2Op<&JMZeloGL::hint>>;
  t[206] = fixedStep<0, unsupported<kIsBuffer>>;
  t[207] = fixedStep<0, unsupported<kIsEnabled>>;
  t[208] = fixedStep<0, unsupported<kIsFramebuffer>>;
  t[209] = fixedStep<0, unsupported<kIsProgram>>;
  t[210] = fixedStep<0, unsupported<kIsRenderbuffer>>;
  t[211] = fixedStep<0, unsupported<kIsShader>>;
  t[212] = fixedStep<0, unsupported<kIsTexture>>;
  t[213] = fixedStep<1, lineWidth>;
  t[214] = fixedStep<1, idOp<&JMZeloGL::linkProgram>>;
  t[215] = fixedStep<2, pixelStorei>;
  t[216] = fixedStep<2, polygonOffset>;
  t[217] = fixedStep<0, unsupported<kReadPixels>>;
  t[218] = fixedStep<4, renderbufferStorage>;
  t[219] = fixedStep<2, sampleCoverage>;
  t[220] = fixedStep<4, rectOp<&JMZeloGL::scissor>>;
  t[221] = blockStep<2, shaderSource>;
  t[222] = fixedStep<3, stencilFunc>;
  t[223] = fixedStep<4, stencilFuncSeparate>;
  t[224] = fixedStep<1, stencilMask>;
  t[225] = fixedStep<2, stencilMaskSeparate>;
  t[226] = fixedStep<3, stencilOp>;
  t[227] = fixedStep<4, stencilOpSeparate>;
  t[228] = fixedStep<6, texImage2DImage>;
  t[229] = fixedStep<3, texParameterf>;
  t[230] = fixedStep<3, texParameteri>;
  t[231] = fixedStep<7, texSubImage2DImage>;
  t[233] = blockStep<2, uniformVector<float, 4, &JMZeloGL::uniform1fv>>;
  t[235] = blockStep<2, uniformVector<int32_t, 4, &JMZeloGL::uniform1iv>>;
  t[236] = fixedStep<3, uniform2f>;
  t[237] = blockStep<2, uniformVector<float, 8, &JMZeloGL::uniform2fv>>;
  t[238] = fixedStep<3, uniform2i>;
  t[239] = blockStep<2, uniformVector<int32_t, 8, &JMZeloGL::uniform2iv>>;
  t[240] = fixedStep<4, uniform3f>;
  t[241] = blockStep<2, uniformVector<float, 12, &JMZeloGL::uniform3fv>>;
  t[242] = fixedStep<4, uniform3i>;
  t[243] = blockStep<2, uniformVector<int32_t, 12, &JMZeloGL::uniform3iv>>;
  t[246] = fixedStep<5, uniform4i>;
  t[247] = blockStep<2, uniformVector<int32_t, 16, &JMZeloGL::uniform4iv>>;
  t[248] = blockStep<3, uniformMatrix<16, &JMZeloGL::uniformMatrix2fv>>;
  t[249] = blockStep<3, uniformMatrix<36, &JMZeloGL::uniformMatrix3fv>>;
  t[252] = fixedStep<1, idOp<&JMZeloGL::validateProgram>>;
  t[253] = fixedStep<2, attrib1<&JMZeloGL::vertexAttrib1f>>;
  t[254] = blockStep<2, attribVector<1, &JMZeloGL::vertexAttrib1fv>>;
  t[255] = fixedStep<3, vertexAttrib2f>;
  t[256] = blockStep<2, attribVector<2, &JMZeloGL::vertexAttrib2fv>>;
  t[257] = fixedStep<4, vertexAttrib3f>;
  t[258] = blockStep<2, attribVector<3, &JMZeloGL::vertexAttrib3fv>>;
  t[259] = fixedStep<5, vertexAttrib4f>;
  t[260] = blockStep<2, attribVector<4, &JMZeloGL::vertexAttrib4fv>>;
  t[262] = fixedStep<4, rectOp<&JMZeloGL::viewport>>;
  t[264] = blockStep<7, compressedTexImage2D>;
  t[265] = blockStep<9, texImage2DData>;
  t[266] = blockStep<9, texSubImage2DData>;
  t[267] = fixedStep<1, createOp<&JMZeloGL::createVertexArray>>;
  t[268] = fixedStep<1, idOp<&JMZeloGL::bindVertexArray>>;
  t[269] = fixedStep<1, idOp<&JMZeloGL::deleteVertexArray>>;
  t[270] = fixedStep<8, readPixelsToCallback>;
  t[271] = blockStep<8, compressedTexSubImage2D>;
  t[272] = fixedStep<2, vertexAttribDivisor>;
  t[273] = fixedStep<4, drawArraysInstanced>;
  t[274] = fixedStep<5, drawElementsInstanced>;
  t[275] = fixedStep<8, flipTextureY>;
  t[276] = fixedStep<5, texStorage2D>;
  return t;
}


constexpr uint32_t kRunSharedList = 6;

// Switch slots of the fast loop: 0 for a command of the table, one slot per
// command of every draw, kStopSlot where the checked loop takes over (a
// shared list, which moves the budget; an opcode past the table).
constexpr uint8_t kStopSlot = 255;
constexpr std::array<uint8_t, JMZeloGLDispatch::kHandlerCount> fastSlots() {
  std::array<uint8_t, JMZeloGLDispatch::kHandlerCount> slots{};
  uint8_t next = 0;
#define JM_FAST_SLOT(opcode, ...) slots[opcode] = ++next;
  JM_HOT_COMMANDS(JM_FAST_SLOT)
#undef JM_FAST_SLOT
  slots[kRunSharedList] = kStopSlot;
  return slots;
}
constexpr std::array<uint8_t, JMZeloGLDispatch::kHandlerCount> kFastSlots = fastSlots();

// Runs commands while the stream is at least kMostFixedWords + 1 words from
// its end and the frame has more commands left than the bytes ahead could
// hold commands: there no fixed argument word can pass the end and the
// budget cannot run out, so the commands of every draw run unchecked. Stops
// before a shared list (which moves the budget) and where the rest needs the
// checked loop. Answers null when a command failed (reader failed), with
// command at its start.
const unsigned char* runFast(JMZeloGL& gl, JMStreamReader& r, const unsigned char* p,
                             const unsigned char* end, uint32_t& budget,
                             const unsigned char*& command) {
  ptrdiff_t room = end - p - 4 * (kMostFixedWords + 1);
  ptrdiff_t allowed = 4 * (static_cast<ptrdiff_t>(budget) - 1);
  if (room <= 0 || allowed <= 0) return p;
  const unsigned char* const fastEnd = p + (room < allowed ? room : allowed);
  uint32_t ran = 0;
  uint32_t op = t_lastOpcode;
  // The loop keeps the opcode and the command's start in registers; they
  // reach the thread's record before anything that reads them.
  while (p < fastEnd) {
    const unsigned char* at = p;
    std::memcpy(&op, p, 4);
    // A dense slot number makes the switch one jump table.
    switch (op < JMZeloGLDispatch::kHandlerCount ? kFastSlots[op] : kStopSlot) {
#define JM_FAST_CASE(opcode, kind, words, ...)                                                   \
  case kFastSlots[opcode]: p = kind##FastStep<words, __VA_ARGS__>(gl, p + 4, end, r); break;
      JM_HOT_COMMANDS(JM_FAST_CASE)
#undef JM_FAST_CASE
    case kStopSlot:
      budget -= ran;
      return p;
    default:
      t_lastOpcode = op;
      p = g_table[op](gl, p + 4, end, r);
    }
    ++ran;
    if (__builtin_expect(p == nullptr, 0)) {
      command = at;
      break;
    }
  }
  t_lastOpcode = op;
  budget -= ran;
  return p;
}

// Runs commands from the reader's position to its end (only one when One),
// until the stream ends inside a command (logged, reader failed) or the
// frame runs out of commands (logged once).
template <bool One>
void runCommands(JMZeloGL& gl, JMStreamReader& r) {
  const unsigned char* p = r.cursor();
  const unsigned char* const start = p - r.position();
  const unsigned char* const end = r.endPointer();
  uint32_t budget = t_frameBudget;
  while (p < end) {
    const unsigned char* command = p;
    if (!One) {
      p = runFast(gl, r, p, end, budget, command);
      if (__builtin_expect(p == nullptr, 0)) {
        reportTruncated(r, static_cast<uint32_t>(command - start));
        break;
      }
      if (p >= end) break;
      command = p;
    }
    if (__builtin_expect(budget <= 1, 0)) {
      if (budget == 1) reportCut();
      budget = 0;
      break;
    }
    --budget;
    if (__builtin_expect(end - p < 4, 0)) {
      r.fail();
      reportTruncated(r, static_cast<uint32_t>(command - start));
      break;
    }
    uint32_t op;
    std::memcpy(&op, p, 4);
    t_lastOpcode = op;
    if (op == kRunSharedList) {
      t_frameBudget = budget;
      p = g_table[op](gl, p + 4, end, r);
      budget = t_frameBudget;
      t_lastOpcode = op;
    } else if (op < JMZeloGLDispatch::kHandlerCount) {
      p = g_table[op](gl, p + 4, end, r);
    } else {
      reportWrongOpcode(op);
      p += 4;
    }
    if (__builtin_expect(p == nullptr, 0)) {
      reportTruncated(r, static_cast<uint32_t>(command - start));
      break;
    }
    if (One) break;
  }
  t_frameBudget = budget;
  if (p) r.seekPointer(p);
}

} // namespace

int32_t JMZeloGLDispatch::dispatchScriptCmd(JMCommandBuffer& buffer) {
  if (!buffer.data() || buffer.readPos() >= buffer.written()) return 1;
  JMZeloGL* gl = target("dispatchScriptCmd");
  if (!gl) {
    // Nothing can run it: end the buffer so a caller's loop ends too.
    buffer.setReadPos(buffer.written());
    return 1;
  }
  RunScope scope(*gl);
  JMStreamReader r(buffer.data(), buffer.written(), buffer.align());
  r.seek(buffer.readPos());
  runCommands<true>(*gl, r);
  buffer.setReadPos(r.failed() ? buffer.written() : r.position());
  return 1;
}

void JMZeloGLDispatch::runCommandBuffer(JMCommandBuffer& buffer, Frame frame) {
  buffer.setReadPos(0);
  if (buffer.written() == 0 || !buffer.data()) return;
  JMZeloGL* gl = target("runCommandBuffer");
  if (!gl) return;
  RunScope scope(*gl, frame);
  JMStreamReader r(buffer.data(), buffer.written(), buffer.align());
  runCommands<false>(*gl, r);
  buffer.setReadPos(r.failed() || t_frameBudget == 0 ? buffer.written() : r.position());
}

void JMZeloGLDispatch::runStream(JMZeloGL& gl, const unsigned char* data, uint32_t length,
                                 bool align, Frame frame) {
  // The top-level run counts as one: lists may nest kMaxNesting deep below it.
  if (t_depth > kMaxNesting) {
    if (!t_nestingLogged) {
      JM_LOG_ERROR("JMZeloGLDispatch::runSharedCommandBuffer nested more than %d deep",
                   kMaxNesting);
    }
    t_nestingLogged = true;
    return;
  }
  RunScope scope(gl, frame);
  JMStreamReader r(data, length, align);
  runCommands<false>(gl, r);
}

void JMZeloGLDispatch::endFrame(JMZeloGL& target) { beginFrame(target); }

void JMZeloGLDispatch::runCommandView(const JMCommandView& view) {
  if (view.empty()) return;
  JMZeloGL* gl = target("runCommandView");
  if (gl) runStream(*gl, view.data(), view.length(), view.align());
}

uint32_t JMZeloGLDispatch::lastOpcode() { return t_lastOpcode; }

} // namespace zelo
