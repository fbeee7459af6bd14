#pragma once
// A GL program the engine builds itself from a template's two shader
// sources with a defines text put in front of both; compiled and linked on
// first use. The synchronous shader queries of "zelogl" are its only users.
//
// Thread: the GL thread, everything here.
#include <cstdint>
#include <string>

#include <GLES2/gl2.h>

namespace zelo {

class JMGpuProgramTemplate;

class JMGpuProgram {
public:
  JMGpuProgram(JMGpuProgramTemplate& owner, std::string defines);
  ~JMGpuProgram();
  JMGpuProgram(const JMGpuProgram&) = delete;
  JMGpuProgram& operator=(const JMGpuProgram&) = delete;

  // The linked program; builds it first when there is none. 0 on failure,
  // and the next call tries again.
  GLuint getProgramId();
  // 1 when both shaders compiled (even when linking failed), else 0.
  int32_t compile();
  // 1 when the shader compiled; otherwise reports its log and answers 0.
  int32_t checkCompile(GLuint shader, const char* label);
  void releaseGLResources();

  const std::string& defines() const { return m_defines; }

private:
  GLuint compileShader(GLenum type, const std::string& source, const char* label);

  int32_t m_vertexShader = 0;
  GLuint m_fragmentShader = 0;
  JMGpuProgramTemplate& m_owner;
  std::string m_defines;
  GLuint m_program = 0;
};

} // namespace zelo
