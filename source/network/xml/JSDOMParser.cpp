/*
 * Gives script a document either straight from text or through a load begun by setting "src". A
 * load's outcome is copied, posted to the script thread and handled there by onLoadTask or
 * onErrorTask, which call the script's handler. A loaded document waits in m_pendingResult until
 * getResult wraps it, while parseFromString wraps its document at once. Both ways end in
 * wrapResult, which moves ownership to the script object.
 */
#include "JSDOMParser.h"

#include <cstring>
#include <strings.h>

#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMPageRelativeUrl.h"
#include "JMSystemConfig.h"
#include "JMUrl.h"
#include "JSCClass.h"
#include "JSNetworkTarget.h"
#include "JSXmlDocument.h"

namespace zelo {
namespace {

constexpr const char* kDOMParserSurveyName = "DOMParser";
constexpr int32_t kDOMParserSurveySize = 640000;
constexpr int kLocalReadError = 1;
constexpr int kNoData = -1;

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
  reportExternalMemory(kDOMParserSurveySize);
  JMMemorySurvey::GetInstance()->newClass(kDOMParserSurveyName, kDOMParserSurveySize, this);
}

JSDOMParser::~JSDOMParser() {
  JMMemorySurvey::GetInstance()->releaseClass(kDOMParserSurveyName, this);
  // Expires the weak copies held by posted tasks, which then return without touching this object.
  m_token.reset();
}

JSValueRef JSDOMParser::wrapResult(std::unique_ptr<JSXmlDocument> document) {
  // Drops a loaded document nobody asked for when parseFromString replaces it. From getResult the
  // member is already empty, as its document was moved into the argument.
  m_pendingResult.reset();
  JSObjectRef object = JSCClass<JSXmlDocument>::getInstance().wrapObject(document.get());
  if (!object) {
    m_resultObject.reset();
    return nullptr; // the document goes with the unique pointer
  }
  // Released only after wrapping succeeded; earlier, a failed wrap would leak the document.
  document.release(); // its script object owns it now
  m_resultObject.set(this, object);
  return object;
}

JSValueRef JSDOMParser::parseFromString(const char* text, JSValueRef) {
  auto document = std::make_unique<JSXmlDocument>();
  // The parse result is not looked at: malformed text still yields a document, with whatever nodes
  // were kept.
  document->parse(text);
  return wrapResult(std::move(document));
}

void JSDOMParser::setSrc(std::string url) {
  m_src = std::move(url);
  IMorixThreadCmdMgr* target = m_target;
  std::weak_ptr<int> token = m_token;
  // May run off the script thread, so it only carries this along; the pointer is used in the
  // posted task, after the token check.
  auto post = [this, target, token](bool ok, int code, std::string bytes) {
    if (!target) return;
    // Shared, so copies of the task do not copy the text.
    auto text = std::make_shared<std::string>(std::move(bytes));
    target->postToScriptThread([this, token, ok, code, text] {
      if (token.expired()) return;
      if (ok)
        onLoadTask(*text);
      else
        onErrorTask(code);
    });
  };
  JMFileResManager* manager = currentFileResManager();
  if (!manager) {
    JM_LOG_ERROR("JSDOMParser::setSrc no file resources for %s", m_src.c_str());
    post(false, kLocalReadError, {});
    return;
  }
  JMFileRes* res = manager->getRes(pageRelativeUrl(m_src).c_str(), 0, 0);
  res->addOnReady([post](JMResStateDispatcher* d) {
    auto* loaded = static_cast<JMFileRes*>(d);
    if (!loaded->data() || loaded->length() <= 0) return post(false, kNoData, {});
    // The bytes are copied out here, so the posted task does not depend on the resource still
    // being there.
    post(true, 0, std::string(reinterpret_cast<const char*>(loaded->data()),
                              static_cast<size_t>(loaded->length())));
  });
  res->addOnError([post](JMResStateDispatcher*, int code) { post(false, code, {}); });
}

void JSDOMParser::onLoadTask(const std::string& text) {
  JM_LOG_INFO("download xml file seccuss! %s\n", m_src.c_str());
  auto document = std::make_unique<JSXmlDocument>();
  document->parse(text.c_str());
  // The old result goes and the new document is stored before the handler runs, so getResult
  // called inside "onload" answers the new one.
  m_resultObject.reset();
  m_pendingResult = std::move(document);
  m_onLoad.callNoArgs();
}

void JSDOMParser::onErrorTask(int code) { m_onError.callWithInt(code); }

JSValueRef JSDOMParser::getResult() {
  // Only the first call after a load comes here; later ones find the object kept by wrapResult.
  if (m_pendingResult) return wrapResult(std::move(m_pendingResult));
  return m_resultObject.value();
}

} // namespace zelo
