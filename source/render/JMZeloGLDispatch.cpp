// GL command stream dispatcher.
//
// Index
//   [reader loop]        step, run, nesting
//   [engine commands]    handlers of the engine's own commands: uniform upload,
//                        registers
//   [GL commands]        handlers of the GL commands that read their words
//                        themselves (blocks, texts, images)
//   [table]              the table of steps, from the generated rows
//
// The commands, their opcodes and argument words are rows of
// commands/GLCommands.table; the build generates their decoders and rows
// (JMGLCommandDispatch.inc), so a command whose words go straight to a
// JMZeloGL method needs no code here.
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
#include "JMGLCommandCodes.h"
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
// its own copy and hands it over around a nested run (a shared list).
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

// ---- [GL commands] -------------------------------------------------------------

template <const char* Text>
void unsupported(JMZeloGL&, Args, JMStreamReader&) {
  logText(Text);
}

// The script layer answers this one itself; reaching here is a fault of the layer.
constexpr char kGetAttribLocation[] =
    "Serious error, it should not call this function. JMZeloGLDispatch::_zeloGL_getAttribLocation";
void getAttribLocation(JMZeloGL&, Args, JMStreamReader&) { logText(kGetAttribLocation); }

void nothing(JMZeloGL&, Args, JMStreamReader&) {}

void bindAttribLocation(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t program = a.i32();
  GLuint index = a.u32();
  int32_t length = a.i32();
  std::string name;
  if (r.text(length, name)) gl.bindAttribLocation(program, index, name);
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

void getUniformLocation(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t program = a.i32();
  int32_t locationId = a.i32();
  int32_t length = a.i32();
  std::string name;
  if (r.text(length, name)) gl.getUniformLocation(program, locationId, name);
}

void shaderSource(JMZeloGL& gl, Args a, JMStreamReader& r) {
  int32_t shader = a.i32();
  int32_t length = a.i32();
  std::string source;
  if (r.text(length, source)) gl.shaderSource(shader, source);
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

// Uniform vectors: an exact block of whole elements (a remainder is consumed
// and dropped).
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

// texImage2D and texSubImage2D take the same eight words (target, level,
// five ints, format, type) before their bytes, which come as a block of the
// stream or as the script's own bytes named by their shared buffer's id.
struct UploadWords {
  GLenum target;
  int32_t v[5];
  GLenum format, type;
};

UploadWords uploadWords(Args& a) {
  UploadWords u{};
  u.target = a.u32();
  for (int32_t& value : u.v) value = a.i32();
  u.format = a.u32();
  u.type = a.u32();
  return u;
}

using UploadCall = void (*)(JMZeloGL&, const UploadWords&, const unsigned char*, int32_t);

void imageUpload(JMZeloGL& gl, const UploadWords& u, const unsigned char* data, int32_t length) {
  gl.texImage2D(u.target, u.v[0], u.v[1], u.v[2], u.v[3], u.v[4], u.format, u.type, data, length);
}

void subImageUpload(JMZeloGL& gl, const UploadWords& u, const unsigned char* data, int32_t length) {
  gl.texSubImage2D(u.target, u.v[0], u.v[1], u.v[2], u.v[3], u.v[4], u.format, u.type, data, length);
}

template <UploadCall call>
void uploadBlock(JMZeloGL& gl, Args a, JMStreamReader& r) {
  UploadWords u = uploadWords(a);
  int32_t length = a.i32();
  const unsigned char* data = nullptr;
  if (length >= 1 && !(data = r.block(length, true))) return;
  call(gl, u, data, length);
}

// The script's bytes are read where they are: only while the script thread
// waits for this run (its buffers are not looked at otherwise), and only
// when the buffer holds the length the command says.
thread_local int t_scriptWaits = 0;

template <UploadCall call>
void uploadShared(JMZeloGL& gl, Args a, JMStreamReader&) {
  UploadWords u = uploadWords(a);
  int32_t id = a.i32(), length = a.i32();
  JMWebGLPlus* plus = t_scriptWaits > 0 ? JMWebGLPlus::instanceIfAny() : nullptr;
  JMArrayBufferData* buffer = plus && plus->scriptManager() ? plus->scriptManager()->get(id) : nullptr;
  if (!buffer || length < 1 || buffer->byteLength() < length) {
    JM_LOG_ERROR("JMZeloGLDispatch upload of shared buffer %d (%d bytes) ignored: not held or not waited for", id,
                 length);
    return;
  }
  call(gl, u, buffer->data(), length);
}

void flipTextureY(JMZeloGL& gl, Args a, JMStreamReader&) {
  for (int i = 0; i < 5; ++i) a.u32();
  int32_t texture = a.i32(), w = a.i32();
  gl.flipTextureY(w, a.i32(), texture);
}

// The generated decoders and rows: JM_GL_HOT_COMMANDS, the commands of
// nearly every draw, which the fast loop dispatches by a switch so that their
// handlers inline into it, and JM_GL_COLD_COMMANDS, reached through the table.
#include "JMGLCommandDispatch.inc"

// ---- [table] ---------------------------------------------------------------------

Table makeTable() {
  Table t;
  t.fill(fixedStep<0, nothing>);
#define JM_TABLE_ENTRY(opcode, kind, words, ...) t[opcode] = kind##Step<words, __VA_ARGS__>;
  JM_GL_HOT_COMMANDS(JM_TABLE_ENTRY)
  JM_GL_COLD_COMMANDS(JM_TABLE_ENTRY)
#undef JM_TABLE_ENTRY
  return t;
}

constexpr uint32_t kRunSharedList = glcmd::runSharedCommandBuffer;

// Switch slots of the fast loop: 0 for a command of the table, one slot per
// command of every draw, kStopSlot where the checked loop takes over (a
// shared list, which moves the budget; an opcode past the table).
constexpr uint8_t kStopSlot = 255;
constexpr std::array<uint8_t, JMZeloGLDispatch::kHandlerCount> fastSlots() {
  std::array<uint8_t, JMZeloGLDispatch::kHandlerCount> slots{};
  uint8_t next = 0;
#define JM_FAST_SLOT(opcode, ...) slots[opcode] = ++next;
  JM_GL_HOT_COMMANDS(JM_FAST_SLOT)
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
      JM_GL_HOT_COMMANDS(JM_FAST_CASE)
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

JMZeloGLDispatch::ScriptWaits::ScriptWaits() { ++t_scriptWaits; }
JMZeloGLDispatch::ScriptWaits::~ScriptWaits() { --t_scriptWaits; }

} // namespace zelo
