/*
 * Hands a script the type, size and name of one active shader variable through getters. Only set()
 * fills them, so an object not yet filled shows two zeros and an empty name. The constructor
 * enters the object in the memory survey and the destructor takes it out.
 */
#include "JSShaderActiveInfo.h"

#include "JMMemorySurvey.h"
#include "JSCClass.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
constexpr int kShaderActiveInfoMemoryHint = 64;
}

void JSShaderActiveInfo::defineJSClass() {
  auto& c = JSCClass<JSShaderActiveInfo>::getInstance();
  c.addProperty("type", &JSShaderActiveInfo::type);
  c.addProperty("size", &JSShaderActiveInfo::size);
  c.addProperty("name", &JSShaderActiveInfo::name);
  c.exportAsConstructor("shaderActiveInfo");
}

JSShaderActiveInfo::JSShaderActiveInfo() {
  reportExternalMemory(kShaderActiveInfoMemoryHint);
  JMMemorySurvey::GetInstance()->newClass("JSShaderActiveInfo", kShaderActiveInfoMemoryHint, this);
}

JSShaderActiveInfo::~JSShaderActiveInfo() {
  JMMemorySurvey::GetInstance()->releaseClass("JSShaderActiveInfo", this);
}

void JSShaderActiveInfo::set(int32_t type, int32_t size, std::string name) {
  m_type = type;
  m_size = size;
  m_name = std::move(name);
}

} // namespace zelo
