#pragma once
// One pair of shader sources with the attribute names to bind (name i at
// index i), and one program per defines text.
//
// Thread: the GL thread, everything here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JMGpuProgram.h"

namespace zelo {

class JMGpuProgramTemplate {
public:
  // Both sources are kept only when both are given; otherwise both stay empty.
  JMGpuProgramTemplate(const char* vertexSource, const char* fragmentSource,
                       std::vector<std::string> attributeNames);
  ~JMGpuProgramTemplate();
  JMGpuProgramTemplate(const JMGpuProgramTemplate&) = delete;
  JMGpuProgramTemplate& operator=(const JMGpuProgramTemplate&) = delete;

  // The program for the defines text (null counts as empty), made on first ask.
  JMGpuProgram* getProgram(const char* defines);

  const std::string& vertexSource() const { return m_vertexSource; }
  const std::string& fragmentSource() const { return m_fragmentSource; }
  const std::vector<std::string>& attributeNames() const { return m_attributeNames; }

private:
  std::string m_vertexSource;
  std::string m_fragmentSource;
  std::map<std::string, std::unique_ptr<JMGpuProgram>> m_programs;
  std::vector<std::string> m_attributeNames;
};

} // namespace zelo
