#include "JMGLQueryValues.h"

#include <algorithm>
#include <vector>

namespace zelo {

namespace {

constexpr int32_t kMinValues = 16;

int32_t listLength(GLenum countName) {
  GLint n = 0;
  glGetIntegerv(countName, &n);
  return n > 0 ? n : 0;
}

template <typename T>
T* zeroed(GLenum pname) {
  thread_local std::vector<T> storage;
  size_t need = static_cast<size_t>(std::max(JMGLQueryValues::count(pname), kMinValues));
  storage.assign(need, T());
  return storage.data();
}

} // namespace

int32_t JMGLQueryValues::count(GLenum pname) {
  switch (pname) {
  case GL_COMPRESSED_TEXTURE_FORMATS: return std::max(1, listLength(GL_NUM_COMPRESSED_TEXTURE_FORMATS));
  case GL_SHADER_BINARY_FORMATS: return std::max(1, listLength(GL_NUM_SHADER_BINARY_FORMATS));
  case GL_PROGRAM_BINARY_FORMATS: return std::max(1, listLength(GL_NUM_PROGRAM_BINARY_FORMATS));
  case 0x92BE: return 8; // PRIMITIVE_BOUNDING_BOX
  case 0x8267: return 3; // COMPUTE_WORK_GROUP_SIZE
  case GL_VIEWPORT:
  case GL_SCISSOR_BOX:
  case GL_COLOR_CLEAR_VALUE:
  case GL_COLOR_WRITEMASK:
  case GL_BLEND_COLOR:
  case GL_CURRENT_VERTEX_ATTRIB:
  case 0x1004: return 4; // TEXTURE_BORDER_COLOR
  case GL_DEPTH_RANGE:
  case GL_ALIASED_POINT_SIZE_RANGE:
  case GL_ALIASED_LINE_WIDTH_RANGE:
  case GL_MAX_VIEWPORT_DIMS:
  case 0x9381: return 2; // MULTISAMPLE_LINE_WIDTH_RANGE
  default: return 1;
  }
}

GLint* JMGLQueryValues::integers(GLenum pname) { return zeroed<GLint>(pname); }
GLfloat* JMGLQueryValues::floats(GLenum pname) { return zeroed<GLfloat>(pname); }
GLboolean* JMGLQueryValues::booleans(GLenum pname) { return zeroed<GLboolean>(pname); }

} // namespace zelo
