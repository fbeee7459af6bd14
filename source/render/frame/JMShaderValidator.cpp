#include "JMShaderValidator.h"

#include "JMDeepStackCall.h"
#include "JMLog.h"
#include "JMMacroExpansion.h"
#include "JMMemoryBudget.h"
#include "JMShaderNesting.h"

#include <GLES2/gl2.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <exception>
#include <functional>
#include <mutex>
#include <utility>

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
//   (JMMacroExpansion; its bound of stored argument tokens keeps them to
//   a few hundred): 1.5 MB.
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

// The text preprocessed last and what the preprocessor left of it. A
// compile preprocesses the page's text, then checks the text the driver
// gets, most often the same: the check takes the output from here instead
// of a second pass, which costs the front end as much as the first. Taken
// by the first check after it, so no text outlives its compile.
struct LastPreprocessed {
  std::mutex lock;
  std::string source;
  EShLanguage stage = EShLangVertex;
  std::string output;
};

LastPreprocessed& lastPreprocessed() {
  static LastPreprocessed last;
  return last;
}

void keepPreprocessed(const std::string& source, EShLanguage stage, const std::string& output) {
  LastPreprocessed& last = lastPreprocessed();
  std::lock_guard<std::mutex> hold(last.lock);
  last.source = source;
  last.stage = stage;
  last.output = output;
}

std::string preprocessedOnce(const std::string& source, EShLanguage stage) {
  LastPreprocessed& last = lastPreprocessed();
  std::string kept, output;
  bool sameStage = false;
  {
    std::lock_guard<std::mutex> hold(last.lock);
    kept = std::exchange(last.source, std::string());
    output = std::exchange(last.output, std::string());
    sameStage = last.stage == stage;
  }
  return sameStage && kept == source ? output : preprocessed(source, stage);
}

// The front end's memory for one pass over the text, held from the budget
// while it works: a text within the bounds can still take more than a
// game with its textures loaded has left.
std::string reserveFrontEnd(const JMMacroExpansion::Cost& cost, JMMemoryReservation& memory) {
  memory = JMMemoryReservation(cost.frontEndBytes());
  if (memory.ok()) return std::string();
  uint64_t megabytes = (cost.frontEndBytes() + (uint64_t{1} << 20) - 1) >> 20;
  return "ERROR: compiling the shader takes about " + std::to_string(megabytes) +
         " MB, more than the memory budget leaves";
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
  JMMacroExpansion::Cost cost = JMMacroExpansion::measure(source);
  if (!cost.refusal.empty()) return cost.refusal;
  JMMemoryReservation memory;
  std::string overBudget = reserveFrontEnd(cost, memory);
  if (!overBudget.empty()) return overBudget;
  try {
    startFrontEnd();
    // The parse and the driver build trees of the text and walk them
    // recursively: a text nesting past the bounds never reaches them.
    std::string nesting = JMShaderNesting::check(preprocessedOnce(source, stageOfShaderType(type)));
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
  JMMacroExpansion::Cost cost = JMMacroExpansion::measure(source);
  JMMemoryReservation memory;
  if (!cost.refusal.empty() || !reserveFrontEnd(cost, memory).empty()) return std::string();
  try {
    startFrontEnd();
    bool ok = false;
    std::string output = preprocessed(source, stageOfShaderType(type), &ok);
    keepPreprocessed(source, stageOfShaderType(type), output);
    return ok ? output : std::string();
  } catch (const std::exception& error) {
    JM_LOG_ERROR("JMShaderValidator::preprocess front end failed: %s", error.what());
    return std::string();
  }
}

} // namespace zelo
