/*
 * Keeps one pair of shader sources and a map that owns a program for each defines text; the
 * programs read the sources back through a reference when they compile.
 */
#include "JMGpuProgramTemplate.h"

namespace zelo {

JMGpuProgramTemplate::JMGpuProgramTemplate(const char* vertexSource, const char* fragmentSource,
                                           std::vector<std::string> attributeNames)
    : m_attributeNames(std::move(attributeNames)) {
  if (vertexSource && fragmentSource) {
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
  }
}

JMGpuProgramTemplate::~JMGpuProgramTemplate() {
  for (auto& entry : m_programs) entry.second->releaseGLResources();
  m_programs.clear();
}

JMGpuProgram* JMGpuProgramTemplate::getProgram(const char* defines) {
  std::string key = defines ? defines : "";
  auto found = m_programs.find(key);
  if (found != m_programs.end()) return found->second.get();
  // The program takes its own copy of the key before the key is moved into the map.
  auto program = std::make_unique<JMGpuProgram>(*this, key);
  JMGpuProgram* raw = program.get();
  m_programs.emplace(std::move(key), std::move(program));
  return raw;
}

} // namespace zelo
