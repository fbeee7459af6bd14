#pragma once
// Checks a shader text as GLSL ES 1.00, the language of WebGL 1 shaders,
// before it reaches the driver: the driver below speaks a later language
// version and accepts texts a WebGL implementation must refuse.
//
// Thread: script. The front end is set up once per process; each check runs
// on a thread of its own with a stack as deep as a text can make it recurse.
#include <cstdint>
#include <string>

namespace zelo {

class JMShaderValidator {
public:
  // The front end's messages for a text it refuses, empty for a good one.
  // type is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
  static std::string check(const std::string& source, int32_t type);
  // The text as the preprocessor leaves it: comments and false branches
  // gone, macros expanded, the live #version and #extension directives
  // kept. Empty when the preprocessor refuses the text (check says why).
  static std::string preprocess(const std::string& source, int32_t type);

private:
  static std::string checkHere(const std::string& source, int32_t type);
  static std::string preprocessHere(const std::string& source, int32_t type);
};

} // namespace zelo
