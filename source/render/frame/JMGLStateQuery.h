#pragma once
// The GL state questions the WebGL layer asks when its own shadow of the
// state cannot answer: GL's error flag, texture, renderbuffer, attachment
// and vertex-attribute parameters, uniform values, framebuffer
// completeness. Each answer is a list of numbers, every value GL has for
// the name; a name GL's answer table does not know is refused with
// INVALID_ENUM and reaches no GL call.
//
// Thread: GL, every member, while the script thread waits in the
// synchronous hand-over of "zelogl".
#include <cstdint>
#include <vector>

namespace zelo {

class JMZeloGL;

class JMGLStateQuery {
public:
  // Kinds, as the script layer numbers them.
  enum Kind : int32_t {
    kError = 0,               // () -> [GL error]
    kIntegers = 1,            // (pname) -> its integers
    kFloats = 2,              // (pname) -> its floats
    kTexParameter = 3,        // (target, pname) -> [value]
    kRenderbufferParameter = 4,   // (target, pname) -> [value]
    kAttachmentParameter = 5,     // (target, attachment, pname) -> [value]
    kFramebufferStatus = 6,       // (target) -> [status]
    kVertexAttrib = 7,            // (index, pname) -> its floats
    kVertexAttribOffset = 8,      // (index) -> [byte offset]
    kUniform = 9,                 // (program id, location id, count) -> count values
    kUniformInt = 10,             // (program id, location id, count) -> count integers
    kBufferParameter = 11,        // (target, pname) -> [value]
    kTexParameterFloat = 12,      // (target, pname) -> [value]
  };

  static std::vector<double> run(JMZeloGL& gl, int32_t kind, int32_t a, int32_t b, int32_t c);
};

} // namespace zelo
