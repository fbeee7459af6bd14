/*
 * Builds a GL program from its template's sources when the id is first asked for, then hands out
 * that id until the resources are released. compile makes both shaders, binds the attribute names,
 * links and stores the ids, while checkCompile logs a shader's errors. An id of 0 means nothing is
 * held. The template is kept by reference, so it must outlive any compile.
 */
#include "JMGpuProgram.h"

#include <vector>

#include "JMGpuProgramTemplate.h"
#include "JMLog.h"

namespace zelo {

JMGpuProgram::JMGpuProgram(JMGpuProgramTemplate& owner, std::string defines)
    : m_owner(owner), m_defines(std::move(defines)) {}

JMGpuProgram::~JMGpuProgram() { releaseGLResources(); }

GLuint JMGpuProgram::getProgramId() {
  if (m_program == 0) compile();
  return m_program;
}

GLuint JMGpuProgram::compileShader(GLenum type, const std::string& source, const char* label) {
  GLuint shader = glCreateShader(type);
  // The defines go first so that they hold for the whole source; with null lengths GL reads each
  // string up to its terminating zero.
  const char* parts[2] = {m_defines.c_str(), source.c_str()};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  if (checkCompile(shader, label)) return shader;
  glDeleteShader(shader);
  return 0;
}

int32_t JMGpuProgram::compile() {
  GLuint vertex = compileShader(GL_VERTEX_SHADER, m_owner.vertexSource(), "VS");
  if (!vertex) return 0;
  GLuint fragment = compileShader(GL_FRAGMENT_SHADER, m_owner.fragmentSource(), "PS");
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  // Runs only once both new shaders have compiled, so a failed compile leaves the earlier program
  // usable. It also frees shaders kept from a failed link.
  releaseGLResources();
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  const auto& names = m_owner.attributeNames();
  // Bound locations take effect at link time, so this has to come before glLinkProgram.
  for (size_t i = 0; i < names.size(); ++i)
    glBindAttribLocation(program, static_cast<GLuint>(i), names[i].c_str());
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != 1) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
      std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
      glGetProgramInfoLog(program, length, nullptr, log.data());
      JM_LOG_ERROR("JMGpuProgram::compile Could not link program:\n%s\n", log.data());
    }
    glDeleteProgram(program);
    program = 0;
  }
  // After a failed link the shaders are still stored beside a program of 0, which makes
  // getProgramId compile again.
  m_vertexShader = static_cast<int32_t>(vertex);
  m_fragmentShader = fragment;
  m_program = program;
  return 1;
}

int32_t JMGpuProgram::checkCompile(GLuint shader, const char* label) {
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return 1;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return 0;
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  JM_LOG_ERROR("JMGpuProgram::checkCompile Could not compile shader %s:\n%s\n", label, log.data());
  return 0;
}

void JMGpuProgram::releaseGLResources() {
  if (m_vertexShader > 0) glDeleteShader(static_cast<GLuint>(m_vertexShader));
  if (m_fragmentShader != 0) glDeleteShader(m_fragmentShader);
  if (m_program != 0) glDeleteProgram(m_program);
  // Zeroing lets the destructor call this again without deleting an id twice.
  m_vertexShader = 0;
  m_fragmentShader = 0;
  m_program = 0;
}

} // namespace zelo
