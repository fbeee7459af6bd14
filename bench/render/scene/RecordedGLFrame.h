#pragma once
// The GL calls of one frame as a command target carried them out (object
// names and uniform locations already resolved to GL's), replayed straight
// into GL: the frame's cost with nothing between the calls and the driver.
//
// Thread: GL, on the context the frame was recorded on (the names are its).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <GLES2/gl2.h>

namespace zelo {

class RecordedGLFrame {
public:
  enum class Op : uint8_t {
    bindFramebuffer, viewport, clearColor, clear, useProgram, bindBuffer, enable, disable,
    enableAttrib, disableAttrib, attribPointer, activeTexture, bindTexture, texSubImage2D,
    bindVertexArray, bufferData, bufferSubData, blendFuncSeparate, blendEquationSeparate,
    colorMask, scissor, uniform1f, uniform2f, uniform1fv, uniform2fv, uniform1i, uniform1iv,
    uniform3f, uniform3fv, uniform4f, uniform4fv, uniformMatrix3fv, uniformMatrix4fv,
    drawElements, drawArrays
  };

  // data (bytes long) is copied.
  void add(Op op, std::initializer_list<GLint> ints, std::initializer_list<GLfloat> floats = {},
           const void* data = nullptr, size_t bytes = 0);
  void clear();
  // Answers the draws it made.
  uint64_t replay() const;

  size_t calls() const { return m_calls.size(); }
  // The framebuffer the frame drew into last (the canvas's own for a frame
  // that ends on the canvas).
  GLuint lastFramebuffer() const { return m_lastFramebuffer; }

private:
  struct Call {
    Op op;
    GLint i[8];
    GLfloat f[4];
    uint32_t word;
  };
  // Answers the draws the call made (0 or 1).
  uint64_t run(const Call& call) const;
  void runUniform(const Call& call) const;
  const void* dataOf(const Call& call) const { return m_words.data() + call.word; }

  std::vector<Call> m_calls;
  std::vector<uint32_t> m_words;
  GLuint m_lastFramebuffer = 0;
};

} // namespace zelo
