/*
 * Keeps a list of GL calls as fixed-size records and issues them again in the order they were
 * added. Arguments sit in the record itself, while pixels, buffer contents and uniform arrays go
 * into one shared pool of 32-bit words that the record points into by index. Replaying walks the
 * records through one switch, which hands the uniform calls on to a second. Both switches read
 * arguments by position, so whoever adds a call must give them in the order its case expects.
 */
#include "RecordedGLFrame.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace zelo {

// Takes at most 8 ints and 4 floats and drops the rest; slots not given stay 0. The widest call,
// texSubImage2D, fills all 8 ints.
void RecordedGLFrame::add(Op op, std::initializer_list<GLint> ints,
                          std::initializer_list<GLfloat> floats, const void* data, size_t bytes) {
  // The pool's size before it grows is where this call's data will start. An index stays valid
  // when the vector moves its storage, which a pointer would not.
  Call call{op, {}, {}, static_cast<uint32_t>(m_words.size())};
  std::copy_n(ints.begin(), std::min<size_t>(ints.size(), 8), call.i);
  std::copy_n(floats.begin(), std::min<size_t>(floats.size(), 4), call.f);
  if (bytes > 0) {
    // Rounds up to whole words, so 5 bytes take 2, and the next call's data starts aligned for
    // floats and ints.
    m_words.resize(m_words.size() + (bytes + 3) / 4);
    std::memcpy(m_words.data() + call.word, data, bytes);
  }
  if (op == Op::bindFramebuffer) m_lastFramebuffer = static_cast<GLuint>(call.i[1]);
  m_calls.push_back(call);
}

void RecordedGLFrame::clear() {
  m_calls.clear();
  m_words.clear();
  m_lastFramebuffer = 0;
}

// Leaves the records as they are, so a frame can be replayed repeatedly; each replay starts from
// the GL state the one before left.
uint64_t RecordedGLFrame::replay() const {
  uint64_t draws = 0;
  for (const Call& call : m_calls) draws += run(call);
  return draws;
}

uint64_t RecordedGLFrame::run(const Call& c) const {
  const GLint* i = c.i;
  const auto u = [&](int k) { return static_cast<GLuint>(i[k]); };
  const auto e = [&](int k) { return static_cast<GLenum>(i[k]); };
  switch (c.op) {
  case Op::bindFramebuffer: glBindFramebuffer(e(0), u(1)); break;
  case Op::viewport: glViewport(i[0], i[1], i[2], i[3]); break;
  case Op::clearColor: glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]); break;
  case Op::clear: glClear(u(0)); break;
  case Op::useProgram: glUseProgram(u(0)); break;
  case Op::bindBuffer: glBindBuffer(e(0), u(1)); break;
  case Op::enable: glEnable(e(0)); break;
  case Op::disable: glDisable(e(0)); break;
  case Op::enableAttrib: glEnableVertexAttribArray(u(0)); break;
  case Op::disableAttrib: glDisableVertexAttribArray(u(0)); break;
  // The last int is a byte offset into the bound buffer, which GL takes in the form of a pointer.
  case Op::attribPointer:
    glVertexAttribPointer(u(0), i[1], e(2), static_cast<GLboolean>(i[3]), i[4],
                          reinterpret_cast<const void*>(static_cast<intptr_t>(i[5])));
    break;
  case Op::activeTexture: glActiveTexture(e(0)); break;
  case Op::bindTexture: glBindTexture(e(0), u(1)); break;
  case Op::texSubImage2D:
    glTexSubImage2D(e(0), i[1], i[2], i[3], i[4], i[5], e(6), e(7), dataOf(c));
    break;
  case Op::bindVertexArray: glBindVertexArray(u(0)); break;
  case Op::bufferData: glBufferData(e(0), i[1], dataOf(c), e(2)); break;
  case Op::bufferSubData: glBufferSubData(e(0), i[1], i[2], dataOf(c)); break;
  case Op::blendFuncSeparate: glBlendFuncSeparate(e(0), e(1), e(2), e(3)); break;
  case Op::blendEquationSeparate: glBlendEquationSeparate(e(0), e(1)); break;
  case Op::colorMask:
    glColorMask(static_cast<GLboolean>(i[0]), static_cast<GLboolean>(i[1]),
                static_cast<GLboolean>(i[2]), static_cast<GLboolean>(i[3]));
    break;
  case Op::scissor: glScissor(i[0], i[1], i[2], i[3]); break;
  case Op::drawElements:
    glDrawElements(e(0), i[1], e(2), reinterpret_cast<const void*>(static_cast<intptr_t>(i[3])));
    return 1;
  case Op::drawArrays: glDrawArrays(e(0), i[1], i[2]); return 1;
  // A new Op that is not a uniform needs its own case above: here it would reach runUniform's
  // default and be skipped silently.
  default: runUniform(c); break;
  }
  return 0;
}

void RecordedGLFrame::runUniform(const Call& c) const {
  // The second int is a count only for the array forms; for uniform1i it is the value itself.
  const GLint at = c.i[0], count = c.i[1];
  const auto* floats = static_cast<const GLfloat*>(dataOf(c));
  switch (c.op) {
  case Op::uniform1f: glUniform1f(at, c.f[0]); break;
  case Op::uniform2f: glUniform2f(at, c.f[0], c.f[1]); break;
  case Op::uniform1fv: glUniform1fv(at, count, floats); break;
  case Op::uniform2fv: glUniform2fv(at, count, floats); break;
  case Op::uniform1i: glUniform1i(at, c.i[1]); break;
  case Op::uniform1iv: glUniform1iv(at, count, static_cast<const GLint*>(dataOf(c))); break;
  case Op::uniform3f: glUniform3f(at, c.f[0], c.f[1], c.f[2]); break;
  case Op::uniform3fv: glUniform3fv(at, count, floats); break;
  case Op::uniform4f: glUniform4f(at, c.f[0], c.f[1], c.f[2], c.f[3]); break;
  case Op::uniform4fv: glUniform4fv(at, count, floats); break;
  // The count is in matrices, not floats: a count of 2 reads 18 floats here and 32 in the 4x4 case
  // below.
  case Op::uniformMatrix3fv: glUniformMatrix3fv(at, count, GL_FALSE, floats); break;
  case Op::uniformMatrix4fv: glUniformMatrix4fv(at, count, GL_FALSE, floats); break;
  default: break;
  }
}

} // namespace zelo
