/*
 * Turns a kind number and up to three integers into a GL query and returns the answer as doubles,
 * so integers and floats share one result type. Most kinds go through sizedAnswer, which gets
 * storage and a value count from the answer table by family and name, lets a lambda fill that
 * storage, then copies it out. The error, framebuffer status, attribute offset and uniform kinds
 * bypass the table.
 */
#include "JMGLStateQuery.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <type_traits>

#include "JMGLQueryValues.h"
#include "JMZeloGL.h"

namespace zelo {

namespace {

using Family = JMGLQueryValues::Family;

// A uniform has at most a 4x4 matrix of values.
constexpr int32_t kMostUniformValues = 16;

template <typename T>
std::vector<double> firstValues(const T* values, int32_t count) {
  // The count is the caller's and the arrays hold 16 values: 20 gives 16, and a negative count
  // gives an empty list.
  return std::vector<double>(values, values + std::clamp(count, 0, kMostUniformValues));
}

// GL's answer to one name of a family, sized by the answer table; a name
// the table does not know is refused before GL sees it.
template <typename T, typename Query>
std::vector<double> sizedAnswer(JMZeloGL& gl, Family family, GLenum pname, Query query) {
  T* values = nullptr;
  if constexpr (std::is_same_v<T, GLfloat>) values = JMGLQueryValues::floats(family, pname);
  else values = JMGLQueryValues::integers(family, pname);
  // The refusal is recorded on the command target, where getError can report it later; the caller
  // itself just sees an empty list.
  if (!values) {
    gl.recordError(GL_INVALID_ENUM, "queryGL");
    return {};
  }
  query(values);
  int32_t count = JMGLQueryValues::count(family, pname);
  return std::vector<double>(values, values + count);
}

GLenum asEnum(int32_t value) { return static_cast<GLenum>(value); }

} // namespace

std::vector<double> JMGLStateQuery::run(JMZeloGL& gl, int32_t kind, int32_t a, int32_t b,
                                        int32_t c) {
  switch (kind) {
    case kError:
      // The command target's own refusals first (draw checks, the memory
      // budget), then GL's.
      return {static_cast<double>(gl.getError())};
    case kIntegers:
      // The name that picks the table entry must be the one passed to GL, or the storage may not
      // fit the answer. It is a here, b after a target or index, and c for attachments.
      return sizedAnswer<GLint>(gl, Family::state, asEnum(a),
                                [&](GLint* v) { glGetIntegerv(asEnum(a), v); });
    case kFloats:
      return sizedAnswer<GLfloat>(gl, Family::state, asEnum(a),
                                  [&](GLfloat* v) { glGetFloatv(asEnum(a), v); });
    case kTexParameter:
      return sizedAnswer<GLint>(gl, Family::texture, asEnum(b),
                                [&](GLint* v) { glGetTexParameteriv(asEnum(a), asEnum(b), v); });
    case kTexParameterFloat:
      return sizedAnswer<GLfloat>(gl, Family::texture, asEnum(b), [&](GLfloat* v) {
        glGetTexParameterfv(asEnum(a), asEnum(b), v);
      });
    case kRenderbufferParameter:
      return sizedAnswer<GLint>(gl, Family::renderbuffer, asEnum(b), [&](GLint* v) {
        glGetRenderbufferParameteriv(asEnum(a), asEnum(b), v);
      });
    case kAttachmentParameter:
      return sizedAnswer<GLint>(gl, Family::attachment, asEnum(c), [&](GLint* v) {
        glGetFramebufferAttachmentParameteriv(asEnum(a), asEnum(b), asEnum(c), v);
      });
    case kFramebufferStatus:
      return {static_cast<double>(glCheckFramebufferStatus(asEnum(a)))};
    case kVertexAttrib:
      return sizedAnswer<GLfloat>(gl, Family::vertexAttrib, asEnum(b), [&](GLfloat* v) {
        glGetVertexAttribfv(static_cast<GLuint>(a), asEnum(b), v);
      });
    case kVertexAttribOffset: {
      void* pointer = nullptr;
      // With a buffer bound to the attribute, GL holds a byte offset in the pointer's place, so
      // the address itself is the answer.
      glGetVertexAttribPointerv(static_cast<GLuint>(a), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
      return {static_cast<double>(reinterpret_cast<uintptr_t>(pointer))};
    }
    case kUniform:
    case kUniformInt: {
      GLuint program = gl.nameOf(a, JMZeloGL::Kind::program);
      GLint location = gl.locationOf(static_cast<uint32_t>(b));
      // Location 0 is valid, so only a negative one means there is nothing to read.
      if (!program || location < 0) return {};
      // Zeroed because GL writes only as many values as the uniform has: a count of 4 on a vec2
      // gives x, y, 0, 0.
      GLint ints[kMostUniformValues] = {0};
      GLfloat floats[kMostUniformValues] = {0};
      if (kind == kUniform) glGetUniformfv(program, location, floats);
      else glGetUniformiv(program, location, ints);
      return kind == kUniform ? firstValues(floats, c) : firstValues(ints, c);
    }
    case kBufferParameter:
      return sizedAnswer<GLint>(gl, Family::buffer, asEnum(b), [&](GLint* v) {
        glGetBufferParameteriv(asEnum(a), asEnum(b), v);
      });
    default:
      gl.recordError(GL_INVALID_ENUM, "queryGL");
      return {};
  }
}

} // namespace zelo
