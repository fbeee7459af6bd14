#pragma once
// The GL command target: one virtual operation per GL entry point in WebGL
// order, carried out against OpenGL ES. It maps the script's object and
// uniform-location ids to GL names, records every object it created so a
// cleared game can delete them all, places viewport and scissor of the main
// framebuffer on the screen, zero-fills and flips texture uploads, and runs
// command lists held in shared buffers. Engine commands that reach other
// subsystems (images, overlay, read-back) go through small interfaces that
// may be absent; then they log and do nothing.
//
// Thread: every operation runs on the thread that owns the GL context (the
// render thread in thread mode 2, the main thread in thread mode 1).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "JMFramebufferAttachments.h"
#include "JMGLQueryValues.h"
#include "JMGpuMemoryLedger.h"
#include "JMLayerCompositor.h"
#include "JMVertexArrayHolds.h"
#include "JMVertexArrayTable.h"

namespace zelo {

class IImageManager;
class IPerfOverlay;
class IPixelReadback;
class JMArrayBufferManager;
class JMRegister;
class JMWebGLPlus;

class JMZeloGL {
public:
  // Thread: GL. Clears and draws run since the last call: a frame with
  // none changed no pixel and need not be shown again.
  uint64_t takeScreenWrites() { return std::exchange(m_screenWrites, 0); }

  // What an object id names; ids of one kind never reach GL as another, so
  // no bind makes GL create an object out of the target's sight.
  enum class Kind : uint8_t {
    none, buffer, framebuffer, program, renderbuffer, shader, texture, vertexArray
  };

  // Script object and location ids at or above this are refused.
  static constexpr int64_t kMaxId = 1 << 20;
  // Vertices (times instances) one draw may ask for, and one frame in all:
  // a draw fed by no array could otherwise keep the driver busy for hours
  // (a software rasteriser draws a few million points a second).
  static constexpr int64_t kMaxDrawVertices = int64_t{1} << 24;
  static constexpr int64_t kMaxFrameVertices = int64_t{1} << 26;

  JMZeloGL(int32_t mainWidth, int32_t mainHeight, JMArrayBufferManager* arrayBuffers,
           IImageManager* images, std::vector<uint32_t>* objectIds,
           std::vector<int32_t>* locationIds, JMRegister* registers, JMWebGLPlus* webGLPlus);
  virtual ~JMZeloGL();
  JMZeloGL(const JMZeloGL&) = delete;
  JMZeloGL& operator=(const JMZeloGL&) = delete;

  // The target the dispatcher runs commands against (the last one built).
  static JMZeloGL* current();

  virtual int32_t getContextAttributes();
  virtual int32_t isContextLost();
  virtual void activeTexture(GLenum texture);
  virtual void attachShader(int32_t programId, int32_t shaderId);
  virtual void bindAttribLocation(int32_t programId, GLuint index, const std::string& name);
  virtual void bindBuffer(GLenum target, int32_t bufferId);
  virtual void bindFramebuffer(GLenum target, int32_t framebufferId);
  virtual void bindRenderbuffer(GLenum target, int32_t renderbufferId);
  virtual void bindTexture(GLenum target, int32_t textureId);
  virtual void blendColor(float r, float g, float b, float a);
  virtual void blendEquation(GLenum mode);
  virtual void blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha);
  virtual void blendFunc(GLenum sfactor, GLenum dfactor);
  virtual void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha);
  virtual void bufferData(GLenum target, int32_t size, GLenum usage);
  virtual void bufferData(GLenum target, int32_t byteLength, const void* data, GLenum usage);
  virtual void bufferSubData(GLenum target, int32_t offset, int32_t byteLength, const void* data);
  virtual GLenum checkFramebufferStatus(GLenum target);
  virtual void clear(GLbitfield mask);
  virtual void clearColor(float r, float g, float b, float a);
  virtual void clearDepth(float depth);
  virtual void clearStencil(int32_t s);
  virtual void colorMask(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
  virtual void compileShader(int32_t shaderId);
  virtual void compressedTexImage2D(GLenum target, int32_t level, GLenum internalformat,
                                    int32_t width, int32_t height, int32_t border,
                                    int32_t imageSize, const void* data);
  virtual void compressedTexSubImage2D(GLenum target, int32_t level, int32_t xoffset,
                                       int32_t yoffset, int32_t width, int32_t height,
                                       GLenum format, int32_t imageSize, const void* data);
  virtual void copyTexImage2D(GLenum target, int32_t level, GLenum internalformat, int32_t x,
                              int32_t y, int32_t width, int32_t height, int32_t border);
  virtual void copyTexSubImage2D(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset,
                                 int32_t x, int32_t y, int32_t width, int32_t height);
  virtual GLuint createBuffer(int32_t id);
  virtual GLuint createFramebuffer(int32_t id);
  virtual GLuint createProgram(int32_t id);
  virtual GLuint createRenderbuffer(int32_t id);
  virtual GLuint createShader(int32_t id, GLenum type);
  virtual GLuint createTexture(int32_t id);
  virtual void cullFace(GLenum mode);
  virtual void deleteBuffer(int32_t id);
  virtual void deleteFramebuffer(int32_t id);
  virtual void deleteProgram(int32_t id);
  virtual void deleteRenderbuffer(int32_t id);
  virtual void deleteShader(int32_t id);
  virtual void deleteTexture(int32_t id);
  virtual void depthFunc(GLenum func);
  virtual void depthMask(unsigned char flag);
  virtual void depthRange(float zNear, float zFar);
  virtual void detachShader(int32_t programId, int32_t shaderId);
  virtual void disable(GLenum cap);
  virtual void disableVertexAttribArray(GLuint index);
  virtual void drawArrays(GLenum mode, int32_t first, int32_t count);
  virtual void drawElements(GLenum mode, int32_t count, GLenum type, int32_t offset);
  virtual void enable(GLenum cap);
  virtual void enableVertexAttribArray(GLuint index);
  virtual void finish();
  virtual void flush();
  virtual void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget,
                                       int32_t renderbufferId);
  virtual void framebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget,
                                    int32_t textureId, int32_t level);
  virtual void frontFace(GLenum mode);
  virtual void generateMipmap(GLenum target);
  virtual int32_t getAttribLocation(int32_t programId, const std::string& name);
  virtual int32_t getBufferParameter(GLenum target, GLenum pname);
  virtual int32_t getParameter();
  virtual GLenum getError();
  virtual int32_t getFramebufferAttachmentParameter(GLenum target, GLenum attachment,
                                                    GLenum pname);
  virtual int32_t getProgramParameter(int32_t programId, GLenum pname);
  virtual std::string getProgramInfoLog(int32_t programId);
  virtual int32_t getRenderbufferParameter(GLenum target, GLenum pname);
  virtual int32_t getShaderParameter(int32_t shaderId, GLenum pname);
  virtual std::string getShaderInfoLog(int32_t shaderId);
  virtual std::string getShaderSource(int32_t shaderId);
  virtual int32_t getTexParameter(GLenum target, GLenum pname);
  virtual int32_t getUniform(int32_t programId, int32_t location);
  virtual int32_t getUniformLocation(int32_t programId, int32_t locationId,
                                     const std::string& name);
  virtual int32_t getVertexAttrib(GLuint index, GLenum pname);
  virtual int32_t getVertexAttribOffset(GLuint index, GLenum pname);
  virtual void hint(GLenum target, GLenum mode);
  virtual GLboolean isBuffer(int32_t id);
  virtual GLboolean isEnabled(GLenum cap);
  virtual GLboolean isFramebuffer(int32_t id);
  virtual GLboolean isProgram(int32_t id);
  virtual GLboolean isRenderbuffer(int32_t id);
  virtual GLboolean isShader(int32_t id);
  virtual GLboolean isTexture(int32_t id);
  virtual void lineWidth(float width);
  virtual void linkProgram(int32_t programId);
  virtual void pixelStorei(GLenum pname, int32_t param);
  virtual void polygonOffset(float factor, float units);
  virtual void readPixelsToCallback(int32_t x, int32_t y, int32_t width, int32_t height,
                                    GLenum format, GLenum type, int32_t callbackObjectId,
                                    int32_t callbackFunctionId);
  virtual void renderbufferStorage(GLenum target, GLenum internalformat, int32_t width,
                                   int32_t height);
  virtual void sampleCoverage(float value, unsigned char invert);
  virtual void scissor(int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void shaderSource(int32_t shaderId, const std::string& source);
  virtual void stencilFunc(GLenum func, int32_t ref, GLuint mask);
  virtual void stencilFuncSeparate(GLenum face, GLenum func, int32_t ref, GLuint mask);
  virtual void stencilMask(GLuint mask);
  virtual void stencilMaskSeparate(GLenum face, GLuint mask);
  virtual void stencilOp(GLenum fail, GLenum zfail, GLenum zpass);
  virtual void stencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass);
  // data holds byteLength bytes (null: zeros of the real size are uploaded).
  virtual void texImage2D(GLenum target, int32_t level, int32_t internalformat, int32_t width,
                          int32_t height, int32_t border, GLenum format, GLenum type,
                          const void* data, int64_t byteLength);
  virtual void texSubImage2D(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset,
                             int32_t width, int32_t height, GLenum format, GLenum type,
                             const void* data, int64_t byteLength);
  virtual void texParameterf(GLenum target, GLenum pname, float param);
  virtual void texParameteri(GLenum target, GLenum pname, int32_t param);
  virtual void uniform1f(uint32_t locationId, float x);
  virtual void uniform1fv(uint32_t locationId, int32_t count, const float* v);
  virtual void uniform1i(uint32_t locationId, int32_t x);
  virtual void uniform1iv(uint32_t locationId, int32_t count, const int32_t* v);
  virtual void uniform2f(uint32_t locationId, float x, float y);
  virtual void uniform2fv(uint32_t locationId, int32_t count, const float* v);
  virtual void uniform2i(uint32_t locationId, int32_t x, int32_t y);
  virtual void uniform2iv(uint32_t locationId, int32_t count, const int32_t* v);
  virtual void uniform3f(uint32_t locationId, float x, float y, float z);
  virtual void uniform3fv(uint32_t locationId, int32_t count, const float* v);
  virtual void uniform3i(uint32_t locationId, int32_t x, int32_t y, int32_t z);
  virtual void uniform3iv(uint32_t locationId, int32_t count, const int32_t* v);
  virtual void uniform4f(uint32_t locationId, float x, float y, float z, float w);
  virtual void uniform4fv(uint32_t locationId, int32_t count, const float* v);
  virtual void uniform4i(uint32_t locationId, int32_t x, int32_t y, int32_t z, int32_t w);
  virtual void uniform4iv(uint32_t locationId, int32_t count, const int32_t* v);
  virtual void uniformMatrix2fv(uint32_t locationId, int32_t count, unsigned char transpose,
                                const float* v);
  virtual void uniformMatrix3fv(uint32_t locationId, int32_t count, unsigned char transpose,
                                const float* v);
  virtual void uniformMatrix4fv(uint32_t locationId, int32_t count, unsigned char transpose,
                                const float* v);
  virtual void useProgram(int32_t programId);
  virtual void validateProgram(int32_t programId);
  virtual void vertexAttrib1f(GLuint index, float x);
  virtual void vertexAttrib1fv(GLuint index, const float* v);
  virtual void vertexAttrib2f(GLuint index, float x, float y);
  virtual void vertexAttrib2fv(GLuint index, const float* v);
  virtual void vertexAttrib3f(GLuint index, float x, float y, float z);
  virtual void vertexAttrib3fv(GLuint index, const float* v);
  virtual void vertexAttrib4f(GLuint index, float x, float y, float z, float w);
  virtual void vertexAttrib4fv(GLuint index, const float* v);
  virtual void vertexAttribPointer(GLuint index, int32_t size, GLenum type,
                                   unsigned char normalized, int32_t stride, int32_t offset);
  virtual void viewport(int32_t x, int32_t y, int32_t width, int32_t height);
  // Plain read into native memory of at least width x height x 4 bytes.
  virtual void readPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLenum format,
                          GLenum type, void* destination);
  virtual GLuint createVertexArray(int32_t id);
  virtual void bindVertexArray(int32_t id);
  virtual void deleteVertexArray(int32_t id);
  virtual void vertexAttribDivisor(GLuint index, GLuint divisor);
  virtual void drawArraysInstanced(GLenum mode, int32_t first, int32_t count,
                                   int32_t instanceCount);
  virtual void drawElementsInstanced(GLenum mode, int32_t count, GLenum type, int32_t offset,
                                     int32_t instanceCount);
  virtual void flipTextureY(int32_t width, int32_t height, int32_t textureId);
  virtual void texStorage2D(GLenum target, int32_t levels, GLenum internalformat, int32_t width,
                            int32_t height);
  virtual void runSharedCommandBuffer(int32_t bufferId);
  virtual void deleteAllObjects();
  virtual void untrackTexture(GLuint name);
  virtual void untrackFramebuffer(GLuint name);
  virtual void untrackProgram(GLuint name);
  virtual void untrackShader(GLuint name);
  virtual void untrackRenderbuffer(GLuint name);
  virtual void untrackBuffer(GLuint name);
  virtual void untrackVertexArray(GLuint name);

  // Engine commands that reach other subsystems.
  // token: what JMImageTokens handed to native code; anything else is ignored.
  virtual void setImage(int32_t imageId, uint64_t token);
  virtual void deleteImage(int32_t imageId);
  virtual void releaseImagePixels(int32_t imageId);
  virtual void setImageReleaseSpaceTime(int32_t milliseconds);
  virtual void setPremultiplyAlpha(int32_t imageId, bool on);
  virtual void perfAddData(int32_t id, uint32_t colour, float scale, float extra);
  virtual void perfUpdateDt(int32_t id, float value);
  virtual void setMainContextSize(int32_t width, int32_t height);
  // The screen shows count layers, bottom first (0: nothing); each is
  // placed by placeLayer and goes to the screen from the next
  // copyShownFramebuffer on.
  virtual void showLayers(int32_t count);
  // Layer index: the framebuffer a canvas draws into, width x height, put
  // at (x, y) from the screen's top left, placedWidth x placedHeight, all
  // in the screen's pixels before the screen placement scales and moves
  // them; its colour is weighed by opacity, from 0 to 1. A layer of
  // framebuffer 0, of no size or of opacity 0 shows nothing.
  virtual void placeLayer(int32_t index, int32_t framebufferId, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t placedWidth, int32_t placedHeight, float opacity);
  // Layer index is a group: the members layers after it are drawn as one
  // picture, which is then weighed by opacity (an element of opacity below
  // 1 holding several canvases, as a browser composites it).
  virtual void placeLayerGroup(int32_t index, int32_t members, float opacity);
  // Thread: GL. Composites the shown layers onto a cleared screen where
  // the page placed them, as a browser composites its canvases after each
  // frame: the bottom one copied (drawn over black when its opacity is
  // below 1), each above it drawn over what lies beneath, each group as
  // one picture (JMLayerCompositor). The same pictures at the same places, with no command run
  // since, are on the screen already and are not copied again. Once the
  // page shows no layer the screen is cleared once.
  void copyShownFramebuffer();
  // Thread: GL. A command stream ran on this target.
  void noteCommandsRun() { ++m_commandRuns; }
  void noteScreenWrite() {
    ++m_screenWrites;
    ++m_commandRuns;
  }

  // The first error this target found in the script's calls since the last
  // getError (INVALID_VALUE, INVALID_OPERATION, OUT_OF_MEMORY...), then GL's.
  // Refused calls make no GL call.
  void recordError(GLenum code, const char* caller);
  // Thread: GL. A new frame: the frame's vertex count starts again.
  void beginFrame() {
    m_frameVertices = 0;
    m_refusalsLogged = 0;
  }

  // Binds a vertex array name as it is (the overlay binds 0).
  void bindVertexArrayName(GLuint name);
  // Binds the 21 uniform setters of the module to this target.
  void bindUniformSetters(JMWebGLPlus& webGLPlus);

  void setPerfOverlay(IPerfOverlay* overlay) { m_pPerfOverlay = overlay; }
  void setPixelReadback(IPixelReadback* readback) { m_pPixelReadback = readback; }

  JMWebGLPlus* webGLPlus() const { return m_pWebGLPlus; }
  IImageManager* imageManager() const { return m_pImageManager; }
  JMArrayBufferManager* arrayBufferManager() const { return m_pArrayBufferManager; }
  JMRegister* registerFile() const { return m_pRegister; }
  GLuint screenFramebuffer() const { return m_nDefaultFramebuffer; }
  int32_t mainContextWidth() const { return m_nMainContextWidth; }
  int32_t mainContextHeight() const { return m_nMainContextHeight; }
  bool flipY() const { return m_bFlipY != 0; }
  GLuint boundBuffer() const { return m_nBoundBuffer; }
  GLuint currentProgram() const { return m_nCurrentProgram; }
  size_t trackedCount() const;
  // For state queries: the GL names behind script ids.
  GLuint nameOf(int32_t id, Kind kind) const { return objectName(id, kind); }
  GLint locationOf(uint32_t locationId) const { return location(locationId); }

protected:
  // False (with a log naming the caller) for an id outside 0 .. kMaxId - 1.
  bool checkId(int64_t id, const char* caller) const;
  // The GL name of an object id of kind: 0 for an id the table does not
  // hold as that kind.
  GLuint objectName(int32_t id, Kind kind) const;
  GLint location(uint32_t locationId) const;

private:
  using NameSet = std::unordered_map<GLuint, int32_t>;
  GLuint track(NameSet& names, Kind kind, int32_t id, GLuint name);
  // For binds and attachments: id 0 means no object (answer 0, true);
  // false (INVALID_OPERATION recorded) for an id that is no live object of
  // kind.
  bool boundName(int32_t id, Kind kind, const char* caller, GLuint& name);
  // Clears the id's entry and answers the name it held.
  GLuint forget(int32_t id, Kind kind);
  void deleteNames(NameSet& names, void (*deleteOne)(GLuint));
  void deleteTracked(int32_t id, Kind kind, NameSet& names, void (*deleteOne)(GLuint));
  bool placeOnScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
  void placeRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t fromHeight) const;
  // data after the flip rule: the caller's bytes or the flipped scratch copy.
  const void* flippedForUpload(const void* data, int32_t width, int32_t height, GLenum format,
                               GLenum type);
  bool checkUploadSize(const char* caller, int32_t width, int32_t height, GLenum format,
                       GLenum type, const void* data, int64_t byteLength) const;
  int32_t unpackAlignment() const;
  bool fitsTextureSize(int32_t width, int32_t height);
  // GL_NO_ERROR when the draw may run; also counts the frame's vertices.
  GLenum checkDraw(GLenum mode, int64_t vertices, int64_t instances, GLenum tableCheck);
  bool readLargestIndex(int64_t offset, int64_t count, GLenum type, uint32_t& largest);
  GLenum checkTextureImage(GLenum target, int32_t level, int32_t width, int32_t height,
                           int32_t border) const;
  // Charges a texture level to the memory budget (OUT_OF_MEMORY recorded).
  bool chargeTexture(GLenum target, int32_t level, uint64_t bytes, const char* caller);
  // Charges the levels generateMipmap makes from level 0 of each face.
  bool chargeMipmaps(GLenum target);
  GLenum bufferTargetError(GLenum target) const;
  // Storage for GL's whole answer to pname; null (INVALID_ENUM recorded)
  // for a name GL's answer table does not know.
  GLint* queryStorage(JMGLQueryValues::Family family, GLenum pname, const char* caller);
  // Reads GL's attribute count on first use (the context is current then).
  void ensureAttribCount();

  JMWebGLPlus* m_pWebGLPlus;
  IImageManager* m_pImageManager;
  JMArrayBufferManager* m_pArrayBufferManager;
  JMRegister* m_pRegister;
  GLuint m_nDefaultFramebuffer = 1;
  uint64_t m_screenWrites = 0;
  uint64_t m_commandRuns = 0;
  struct ShownLayer {
    int32_t framebufferId = 0, width = 0, height = 0, x = 0, y = 0, placedWidth = 0, placedHeight = 0;
    float opacity = 1;
    int32_t members = -1;
  };
  std::vector<ShownLayer> m_shownLayers;
  static constexpr int32_t kMaxShownLayers = 64;
  static constexpr int32_t kLargestShownSide = 1 << 15;
  // What the last composite put where.
  struct ShownFrame {
    std::vector<JMLayerCompositor::Layer> layers;
    int32_t screenWidth = 0, screenHeight = 0;
    uint64_t commandRuns = 0;
    bool operator==(const ShownFrame&) const = default;
  } m_lastShownFrame;
  // False when a layer's framebuffer is not made yet or is gone.
  bool placeShownLayers(std::vector<JMLayerCompositor::Layer>& layers) const;
  JMLayerCompositor m_compositor;
  std::vector<uint32_t>* m_pObjectIds;
  std::vector<Kind> m_idKinds;
  std::vector<int32_t>* m_pLocationIds;
  unsigned char m_bFlipY = 0;
  GLuint m_nBoundBuffer = 0;
  GLuint m_nCurrentProgram = 0;
  int32_t m_nMainContextWidth;
  int32_t m_nMainContextHeight;
  NameSet m_textureNames;
  NameSet m_framebufferNames;
  NameSet m_programNames;
  NameSet m_shaderNames;
  NameSet m_renderbufferNames;
  NameSet m_bufferNames;
  NameSet m_vertexArrayNames;
  // Per linked program: the attribute locations it reads (see
  // JMVertexArrayTable::setConsumed).
  std::unordered_map<GLuint, uint32_t> m_programAttribs;
  JMWebGLPlus* m_pBoundSetters = nullptr;
  IPerfOverlay* m_pPerfOverlay = nullptr;
  IPixelReadback* m_pPixelReadback = nullptr;
  std::vector<unsigned char> m_flipScratch;
  std::vector<unsigned char> m_flipTextureScratch;
  int32_t m_maxTextureSize = 0;
  JMVertexArrayTable m_vertexArrays;
  JMGpuMemoryLedger m_memory;
  JMFramebufferAttachments m_attachments{m_memory};
  JMVertexArrayHolds m_arrayHolds{m_memory};
  GLenum m_error = GL_NO_ERROR;
  int64_t m_frameVertices = 0;
  static constexpr int32_t kRefusalsLoggedPerFrame = 4;
  int32_t m_refusalsLogged = 0;
  bool m_frameCutLogged = false;
  bool m_attribCountKnown = false;
};

} // namespace zelo
