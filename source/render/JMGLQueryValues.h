#pragma once
// GL's answer sizes: how many values each glGet* family writes for each
// name it knows, and storage of that size. GL writes every value a name
// has, whatever the caller reads of it, and some names have many
// (COMPRESSED_TEXTURE_FORMATS has one per format of the driver, read from
// its count name first), so every query path takes its storage from here.
// A name this table does not know gets no storage: the caller refuses the
// query with INVALID_ENUM and makes no GL call.
//
// Thread: the GL thread; the storage is per thread and stays valid until
// the next call on it.
#include <GLES3/gl3.h>

#include <cstdint>

namespace zelo {

class JMGLQueryValues {
public:
  // The GL query functions, by what they ask about.
  enum class Family : uint8_t {
    state,        // glGetIntegerv, glGetFloatv, glGetBooleanv
    texture,      // glGetTexParameter*
    renderbuffer, // glGetRenderbufferParameteriv
    attachment,   // glGetFramebufferAttachmentParameteriv
    buffer,       // glGetBufferParameteriv
    vertexAttrib, // glGetVertexAttrib*v
    program,      // glGetProgramiv
    shader,       // glGetShaderiv
  };

  // Values GL writes for pname of family; 0 for a name the table does not
  // know.
  static int32_t count(Family family, GLenum pname);

  // Zeroed storage for every value of pname (never fewer than 16); null for
  // a name the table does not know.
  static GLint* integers(Family family, GLenum pname);
  static GLfloat* floats(Family family, GLenum pname);
  static GLboolean* booleans(GLenum pname);
};

} // namespace zelo
