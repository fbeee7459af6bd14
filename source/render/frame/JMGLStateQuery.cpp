#include "JMGLStateQuery.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "JMZeloGL.h"

namespace zelo {

namespace {

constexpr int32_t kMostValues = 16;

template <typename T>
std::vector<double> firstValues(const T* values, int32_t count) {
  return std::vector<double>(values, values + std::clamp(count, 0, kMostValues));
}

} // namespace

std::vector<double> JMGLStateQuery::run(JMZeloGL& gl, int32_t kind, int32_t a, int32_t b,
                                        int32_t c) {
  GLint ints[kMostValues] = {0};
  GLfloat floats[kMostValues] = {0};
  switch (kind) {
    case kError:
      // The command target's own refusals first (draw checks, the memory
      // budget), then GL's.
      return {static_cast<double>(gl.getError())};
    case kIntegers:
      glGetIntegerv(static_cast<GLenum>(a), ints);
      return firstValues(ints, kMostValues);
    case kFloats:
      glGetFloatv(static_cast<GLenum>(a), floats);
      return firstValues(floats, kMostValues);
    case kTexParameter:
      glGetTexParameteriv(static_cast<GLenum>(a), static_cast<GLenum>(b), ints);
      return firstValues(ints, 1);
    case kTexParameterFloat:
      glGetTexParameterfv(static_cast<GLenum>(a), static_cast<GLenum>(b), floats);
      return firstValues(floats, 1);
    case kRenderbufferParameter:
      glGetRenderbufferParameteriv(static_cast<GLenum>(a), static_cast<GLenum>(b), ints);
      return firstValues(ints, 1);
    case kAttachmentParameter:
      glGetFramebufferAttachmentParameteriv(static_cast<GLenum>(a), static_cast<GLenum>(b),
                                            static_cast<GLenum>(c), ints);
      return firstValues(ints, 1);
    case kFramebufferStatus:
      return {static_cast<double>(glCheckFramebufferStatus(static_cast<GLenum>(a)))};
    case kVertexAttrib:
      glGetVertexAttribfv(static_cast<GLuint>(a), static_cast<GLenum>(b), floats);
      return firstValues(floats, 4);
    case kVertexAttribOffset: {
      void* pointer = nullptr;
      glGetVertexAttribPointerv(static_cast<GLuint>(a), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
      return {static_cast<double>(reinterpret_cast<uintptr_t>(pointer))};
    }
    case kUniform:
    case kUniformInt: {
      GLuint program = gl.nameOf(a, JMZeloGL::Kind::program);
      GLint location = gl.locationOf(static_cast<uint32_t>(b));
      if (!program || location < 0) return {};
      if (kind == kUniform) glGetUniformfv(program, location, floats);
      else glGetUniformiv(program, location, ints);
      return kind == kUniform ? firstValues(floats, c) : firstValues(ints, c);
    }
    case kBufferParameter:
      glGetBufferParameteriv(static_cast<GLenum>(a), static_cast<GLenum>(b), ints);
      return firstValues(ints, 1);
    default:
      return {};
  }
}

} // namespace zelo
