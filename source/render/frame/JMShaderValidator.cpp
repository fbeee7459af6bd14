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

EShLanguage stageOfShaderType(int32_t type) {
  return type == GL_VERTEX_SHADER ? EShLangVertex : EShLangFragment;
}

// The front end keeps pointers to the text and its length until it is
// done, so both live as long as the shader.
struct ShaderText {
  ShaderText(const std::string& source, EShLanguage stage)
      : m_text(source.c_str()), m_length(static_cast<int>(source.size())), m_shader(stage) {
    m_shader.setStringsWithLengths(&m_text, &m_length, 1);
    m_shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientNone, kEssl100);
  }
  const char* m_text;
  int m_length;
  glslang::TShader m_shader;
};

} // namespace

std::string JMShaderValidator::check(const std::string& source, int32_t type) {
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return "unknown shader type";
  startFrontEnd();
  ShaderText text(source, stageOfShaderType(type));
  glslang::TShader& shader = text.m_shader;
  bool ok = shader.parse(GetDefaultResources(), kEssl100, EEsProfile, false, true, EShMsgDefault);
  if (ok) return std::string();
  std::string log = shader.getInfoLog();
  return log.empty() ? "the shader does not compile as GLSL ES 1.00" : log;
}

std::string JMShaderValidator::preprocess(const std::string& source, int32_t type) {
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return std::string();
  startFrontEnd();
  ShaderText text(source, stageOfShaderType(type));
  glslang::TShader& shader = text.m_shader;
  glslang::TShader::ForbidIncluder noIncludes;
  std::string output;
  bool ok = shader.preprocess(GetDefaultResources(), kEssl100, EEsProfile, false, false, EShMsgOnlyPreprocessor,
                              &output, noIncludes);
  return ok ? output : std::string();
}

} // namespace zelo
