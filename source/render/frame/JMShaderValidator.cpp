#include "JMShaderValidator.h"

#include <GLES2/gl2.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <mutex>

namespace zelo {

namespace {

constexpr int kEssl100 = 100;

void startFrontEnd() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

} // namespace

std::string JMShaderValidator::check(const std::string& source, int32_t type) {
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return "unknown shader type";
  startFrontEnd();
  EShLanguage stage = type == GL_VERTEX_SHADER ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  const char* text = source.c_str();
  int length = static_cast<int>(source.size());
  shader.setStringsWithLengths(&text, &length, 1);
  shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientNone, kEssl100);
  bool ok = shader.parse(GetDefaultResources(), kEssl100, EEsProfile, false, true, EShMsgDefault);
  if (ok) return std::string();
  std::string log = shader.getInfoLog();
  return log.empty() ? "the shader does not compile as GLSL ES 1.00" : log;
}

} // namespace zelo
