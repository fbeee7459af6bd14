#include "JMShaderValidator.h"

#include "JMDeepStackCall.h"
#include "JMLog.h"
#include "JMMacroExpansion.h"
#include "JMShaderNesting.h"

#include <GLES2/gl2.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <exception>
#include <functional>
#include <mutex>

namespace zelo {

namespace {

constexpr int kEssl100 = 100;

// The front end's preprocessor recurses as deep as a text nests or repeats,
// measured (bytes of stack per level, and the most levels a text can reach):
// - an #if, #elif or #line expression, 209 per parenthesis or unary
//   operator, at most JMMacroExpansion::kMaxConditionTokens (4,096) of
//   them: 0.9 MB;
// - a chain of #elif lines, each skipped from within the one before it, 47
//   per line, at most 262,144 lines of "#elif 0" in a text of 2 MiB, the
//   length bound: 12.3 MB;
// - macro calls in arguments, 1,456 per level, at most 1,000 levels
//   (JMMacroExpansion): 1.5 MB.
// Its parser keeps its own stack on the heap; our measures recurse far less.
// The checks run on a stack five times as large as the deepest of these.
constexpr size_t kCheckStack = size_t{64} << 20;

// Runs a check on a stack of kCheckStack bytes; false when it could not run.
bool onDeepStack(const std::function<void()>& work) { return JMDeepStackCall::run(kCheckStack, work); }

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

// The preprocessor's output, also of a text it refuses: whatever it could
// read is what a parse of the text would see.
std::string preprocessed(const std::string& source, EShLanguage stage, bool* ok = nullptr) {
  ShaderText text(source, stage);
  glslang::TShader::ForbidIncluder noIncludes;
  std::string output;
  bool done = text.m_shader.preprocess(GetDefaultResources(), kEssl100, EEsProfile, false, false,
                                       EShMsgOnlyPreprocessor, &output, noIncludes);
  if (ok) *ok = done;
  return output;
}

} // namespace

std::string JMShaderValidator::check(const std::string& source, int32_t type) {
  std::string result = "ERROR: the shader could not be checked";
  onDeepStack([&] { result = checkHere(source, type); });
  return result;
}

std::string JMShaderValidator::preprocess(const std::string& source, int32_t type) {
  std::string result;
  onDeepStack([&] { result = preprocessHere(source, type); });
  return result;
}

std::string JMShaderValidator::checkHere(const std::string& source, int32_t type) {
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return "unknown shader type";
  std::string bound = JMMacroExpansion::check(source);
  if (!bound.empty()) return bound;
  try {
    startFrontEnd();
    // The parse and the driver build trees of the text and walk them
    // recursively: a text nesting past the bounds never reaches them.
    std::string nesting = JMShaderNesting::check(preprocessed(source, stageOfShaderType(type)));
    if (!nesting.empty()) return nesting;
    ShaderText text(source, stageOfShaderType(type));
    glslang::TShader& shader = text.m_shader;
    bool ok = shader.parse(GetDefaultResources(), kEssl100, EEsProfile, false, true, EShMsgDefault);
    if (ok) return std::string();
    std::string log = shader.getInfoLog();
    return log.empty() ? "the shader does not compile as GLSL ES 1.00" : log;
  } catch (const std::exception& error) {
    // A shader is the page's to get wrong: whatever the front end runs out
    // of, the compile fails and the program goes on.
    JM_LOG_ERROR("JMShaderValidator::check front end failed: %s", error.what());
    return std::string("ERROR: the shader is too large to check (") + error.what() + ")";
  }
}

std::string JMShaderValidator::preprocessHere(const std::string& source, int32_t type) {
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return std::string();
  if (!JMMacroExpansion::check(source).empty()) return std::string();
  try {
    startFrontEnd();
    bool ok = false;
    std::string output = preprocessed(source, stageOfShaderType(type), &ok);
    return ok ? output : std::string();
  } catch (const std::exception& error) {
    JM_LOG_ERROR("JMShaderValidator::preprocess front end failed: %s", error.what());
    return std::string();
  }
}

} // namespace zelo
