#include "JSDOMParser.h"

#include <algorithm>

#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMXmlSourceLoad.h"
#include "JSCClass.h"
#include "JSNetworkTarget.h"
#include "JSXmlDocument.h"

namespace zelo {
namespace {

constexpr const char* kSurveyName = "DOMParser";
constexpr int32_t kSurveySize = 640000;

} // namespace

void JSDOMParser::defineJSClass() {
  auto& cls = JSCClass<JSDOMParser>::getInstance();
  cls.addMethod("parseFromString", &JSDOMParser::parseFromString);
  cls.addProperty("src", &JSDOMParser::src, &JSDOMParser::setSrc);
  cls.addProperty("onload", &JSDOMParser::onload, &JSDOMParser::setOnload);
  cls.addProperty("onerror", &JSDOMParser::onerror, &JSDOMParser::setOnerror);
  cls.addMethod("getResult", &JSDOMParser::getResult);
  cls.addConstructor<>();
  cls.exportAsConstructor("_DOMParser");
}

JSDOMParser::JSDOMParser() : m_target(networkCommandTarget()) {
  reportExternalMemory(kSurveySize);
  JMMemorySurvey::GetInstance()->newClass(kSurveyName, kSurveySize, this);
}

JSDOMParser::~JSDOMParser() {
  JMMemorySurvey::GetInstance()->releaseClass(kSurveyName, this);
  m_token.reset();
  m_loads.clear();
}

JSValueRef JSDOMParser::wrapResult(std::unique_ptr<JSXmlDocument> document) {
  m_pendingResult.reset();
  JSObjectRef object = JSCClass<JSXmlDocument>::getInstance().wrapObject(document.get());
  if (!object) {
    m_resultObject.reset();
    return nullptr; // the document goes with the unique pointer
  }
  document.release(); // its script object owns it now
  m_resultObject.set(this, object);
  return object;
}

JSValueRef JSDOMParser::parseFromString(const char* text, JSValueRef) {
  auto document = std::make_unique<JSXmlDocument>();
  document->parse(text);
  return wrapResult(std::move(document));
}

void JSDOMParser::setSrc(std::string url) {
  m_src = std::move(url);
  std::erase_if(m_loads, [](const auto& load) { return load->finished(); });
  IMorixThreadCmdMgr* target = m_target;
  std::weak_ptr<int> token = m_token;
  m_loads.push_back(std::make_unique<JMXmlSourceLoad>(
      m_src, [this, target, token](bool ok, int code, std::string bytes) {
        if (!target) return;
        auto text = std::make_shared<std::string>(std::move(bytes));
        target->postToScriptThread([this, token, ok, code, text] {
          if (token.expired()) return;
          if (ok)
            onLoadTask(*text);
          else
            onErrorTask(code);
        });
      }));
}

void JSDOMParser::onLoadTask(const std::string& text) {
  JM_LOG_INFO("download xml file seccuss! %s\n", m_src.c_str());
  auto document = std::make_unique<JSXmlDocument>();
  document->parse(text.c_str());
  m_resultObject.reset();
  m_pendingResult = std::move(document);
  m_onLoad.callNoArgs();
}

void JSDOMParser::onErrorTask(int code) { m_onError.callWithInt(code); }

JSValueRef JSDOMParser::getResult() {
  if (m_pendingResult) return wrapResult(std::move(m_pendingResult));
  return m_resultObject.value();
}

} // namespace zelo
