#pragma once
// Result storage of GL state queries. GL writes every value a name has, and
// some names have many (COMPRESSED_TEXTURE_FORMATS has one per format of
// the driver), so storage is sized from the name's real value count, never
// from what the caller reads of it.
//
// Thread: the GL thread; the storage is per thread and stays valid until
// the next call on it.
#include <GLES3/gl3.h>

#include <cstdint>

namespace zelo {

class JMGLQueryValues {
public:
  // Values glGet* writes for pname (at least 1).
  static int32_t count(GLenum pname);

  // Zeroed storage for every value of pname, and never fewer than 16.
  static GLint* integers(GLenum pname);
  static GLfloat* floats(GLenum pname);
  static GLboolean* booleans(GLenum pname);
};

} // namespace zelo
