#pragma once
// A command target that carries out every call as the engine's does and, while
// recording, also writes the GL call it came to (with the GL names it
// resolved) into a RecordedGLFrame. It counts the draws it was asked for.
//
// Thread: GL.
#include <cstdint>
#include <memory>
#include <vector>

#include "JMZeloGL.h"
#include "RecordedGLFrame.h"

namespace zelo {

class RecordingTarget : public JMZeloGL {
public:
  using JMZeloGL::JMZeloGL;

  // The factory JMMorixRender takes.
  static std::unique_ptr<JMZeloGL> make(int32_t width, int32_t height,
                                        JMArrayBufferManager* arrayBuffers, IImageManager* images,
                                        std::vector<uint32_t>* objectIds,
                                        std::vector<int32_t>* locationIds, JMRegister* registers,
                                        JMWebGLPlus* webGLPlus);

  // The frame starts on the framebuffer bound now: a library that binds
  // only on change may bind none in a frame.
  void startRecording();
  void stopRecording() { m_recording = false; }
  const RecordedGLFrame& frame() const { return m_frame; }
  uint64_t draws() const { return m_draws; }

  using JMZeloGL::bufferData;

  void activeTexture(GLenum texture) override;
  void bindVertexArray(int32_t id) override;
  void blendEquation(GLenum mode) override;
  void blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override;
  void blendFunc(GLenum sfactor, GLenum dfactor) override;
  void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override;
  void bufferData(GLenum target, int32_t byteLength, const void* data, GLenum usage) override;
  void bufferSubData(GLenum target, int32_t offset, int32_t byteLength, const void* data) override;
  void colorMask(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override;
  void scissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void uniform1f(uint32_t locationId, float x) override;
  void uniform2f(uint32_t locationId, float x, float y) override;
  void uniform1fv(uint32_t locationId, int32_t count, const float* v) override;
  void uniform2fv(uint32_t locationId, int32_t count, const float* v) override;
  void bindBuffer(GLenum target, int32_t bufferId) override;
  void bindFramebuffer(GLenum target, int32_t framebufferId) override;
  void bindTexture(GLenum target, int32_t textureId) override;
  void clear(GLbitfield mask) override;
  void clearColor(float r, float g, float b, float a) override;
  void disable(GLenum cap) override;
  void disableVertexAttribArray(GLuint index) override;
  void drawArrays(GLenum mode, int32_t first, int32_t count) override;
  void drawElements(GLenum mode, int32_t count, GLenum type, int32_t offset) override;
  void enable(GLenum cap) override;
  void enableVertexAttribArray(GLuint index) override;
  void texSubImage2D(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset,
                     int32_t width, int32_t height, GLenum format, GLenum type, const void* data,
                     int64_t byteLength) override;
  void uniform1i(uint32_t locationId, int32_t x) override;
  void uniform1iv(uint32_t locationId, int32_t count, const int32_t* v) override;
  void uniform3f(uint32_t locationId, float x, float y, float z) override;
  void uniform3fv(uint32_t locationId, int32_t count, const float* v) override;
  void uniform4f(uint32_t locationId, float x, float y, float z, float w) override;
  void uniform4fv(uint32_t locationId, int32_t count, const float* v) override;
  void uniformMatrix3fv(uint32_t locationId, int32_t count, unsigned char transpose,
                        const float* v) override;
  void uniformMatrix4fv(uint32_t locationId, int32_t count, unsigned char transpose,
                        const float* v) override;
  void useProgram(int32_t programId) override;
  void vertexAttribPointer(GLuint index, int32_t size, GLenum type, unsigned char normalized,
                           int32_t stride, int32_t offset) override;
  void viewport(int32_t x, int32_t y, int32_t width, int32_t height) override;

private:
  using Op = RecordedGLFrame::Op;
  // What GL holds for pname now: the name the target bound.
  static GLint boundNow(GLenum pname);
  // The blend state GL holds now, recorded whole.
  void recordBlend();
  // The box (viewport, scissor) GL holds now, as the engine placed it.
  void recordBox(Op op, GLenum pname);
  static GLint asInt(GLenum value) { return static_cast<GLint>(value); }
  void record(Op op, std::initializer_list<GLint> ints, std::initializer_list<GLfloat> floats = {},
              const void* data = nullptr, size_t bytes = 0) {
    if (m_recording) m_frame.add(op, ints, floats, data, bytes);
  }

  RecordedGLFrame m_frame;
  bool m_recording = false;
  uint64_t m_draws = 0;
};

} // namespace zelo
