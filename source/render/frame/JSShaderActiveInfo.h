#pragma once
// "shaderActiveInfo": the read-only answer of getActiveAttribEx and
// getActiveUniformEx. Thread: script.
#include <cstdint>
#include <string>

#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSShaderActiveInfo : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass();

  JSShaderActiveInfo();
  ~JSShaderActiveInfo() override;
  void set(int32_t type, int32_t size, std::string name);

  int32_t type() { return m_type; }
  int32_t size() { return m_size; }
  std::string name() { return m_name; }

private:
  int32_t m_type = 0;
  int32_t m_size = 0;
  std::string m_name;
};

} // namespace zelo
