/*
 * Gives script a request object whose transfers run in the download manager and whose answers come
 * back on the script thread. Script binds its two handlers with setPostCB, which builds the
 * completion that getData, postString and postData pass on, so the handlers must be set before
 * getData or postData. The download thread only prepares the body and posts a task; the handlers
 * run in that task. Each request protects the script object when it starts, and the answer or
 * failure takes the protection back.
 */
#include "XMLHttpRequest.h"

#include "IMorixThreadCmdMgr.h"
#include "JMDownloadMgr.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMScriptRuntime.h"
#include "JSCClass.h"
#include "JSKeepAlive.h"
#include "JSChargedText.h"
#include "JSHeldBody.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <strings.h>

namespace zelo {

namespace {

// 6: the bytes, held until the reader says whether it wants them as bytes
// or as text (fetch's body).
constexpr int32_t kHeldCode = 6;
bool isBinaryCode(int32_t code) { return code == 4 || code == 5 || code == kHeldCode; }

// What a body the memory budget refuses ends with: the transfer's write error.
constexpr int kRefusedForMemory = 23;

} // namespace

void XMLHttpRequest::defineJSClass() {
  auto& c = JSCClass<XMLHttpRequest>::getInstance();
  c.addMethod("get_readyState", &XMLHttpRequest::get_readyState);
  c.addMethod("get_status", &XMLHttpRequest::get_status);
  c.addMethod("get_statusText", &XMLHttpRequest::get_statusText);
  c.addMethod("get_responseURL", &XMLHttpRequest::get_responseURL);
  c.addProperty("responseTypeCode", &XMLHttpRequest::getResponseTypeCode,
                &XMLHttpRequest::setResponseTypeCode);
  c.addMethod("_open", &XMLHttpRequest::_open);
  c.addMethod("setRequestHeader", &XMLHttpRequest::setRequestHeader);
  c.addMethod("abort", &XMLHttpRequest::abort);
  c.addMethod("get_upload", &XMLHttpRequest::get_upload);
  c.addMethod("set_onreadystatechange", &XMLHttpRequest::set_onreadystatechange);
  c.addMethod("set_onprogress", &XMLHttpRequest::set_onprogress);
  c.addMethod("_changeState", &XMLHttpRequest::_changeState);
  c.addMethod("setPostCB", &XMLHttpRequest::setPostCB);
  c.addMethod("postString", &XMLHttpRequest::postString);
  c.addMethod("postData", &XMLHttpRequest::postData);
  c.addMethod("getData", &XMLHttpRequest::getData);
  c.exportAsConstructor("_XMLHttpRequest");
}

XMLHttpRequest::XMLHttpRequest() {
  // Taken once, here: without a runtime it stays null, and then neither the completion nor the
  // progress function posts anything.
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance())
    m_cmdTarget = runtime->commandTarget();
  JMMemorySurvey::GetInstance()->newClass("XMLHttpRequest", 100000, this);
}

XMLHttpRequest::~XMLHttpRequest() {
  m_onProgress.reset();
  m_onErr.reset();
  m_onOk.reset();
  JMMemorySurvey::GetInstance()->releaseClass("XMLHttpRequest", this);
  // Tasks already posted hold a weak reference to this token; once it is gone they find it expired
  // and leave the object alone.
  m_token.reset();
}

void XMLHttpRequest::callReadyStateHandler() { m_onReadyStateChange.callWithInt(m_readyState); }

// A method other than get or post, in any letter case, leaves the state at 0 with no event, and
// setRequestHeader then ignores its calls. Opening again from state 1 raises no second event.
void XMLHttpRequest::_open(const char* method, const char* url, bool async) {
  int32_t old = m_readyState;
  m_readyState = 0;
  if (!method || (strcasecmp(method, "get") != 0 && strcasecmp(method, "post") != 0)) return;
  m_method = method;
  m_url = url ? url : "";
  m_async = async;
  m_readyState = 1;
  if (old != 1) callReadyStateHandler();
}

bool XMLHttpRequest::isValidHeaderName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // The range drops spaces, control characters and bytes above 0x7E; the list drops separators.
    // "X-Id" passes, "X:Id" does not, since headerLines puts a colon after the name.
    if (c < '!' || c > '~' || strchr("\"(),/:;<=>?@[\\]{}", c)) return false;
  }
  return true;
}

// An empty value is allowed, a null one is not. Blanks and tabs may stand inside but not at either
// end, and line breaks are refused because each header becomes one "name: value" line.
bool XMLHttpRequest::isValidHeaderValue(const char* value) {
  if (!value) return false;
  size_t n = strlen(value);
  if (n == 0) return true;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(value[0]) || blank(value[n - 1])) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

void XMLHttpRequest::setRequestHeader(const char* name, const char* value) {
  if (m_readyState != 1 || !isValidHeaderName(name) || !isValidHeaderValue(value)) return;
  // Setting the same name again replaces the earlier value.
  m_headers[name] = value;
}

void XMLHttpRequest::_changeState(int32_t state) {
  if (state == m_readyState) return;
  m_readyState = state;
  callReadyStateHandler();
}

void XMLHttpRequest::setPostCB(JSValueRef onOk, JSValueRef onErr) {
  m_onOk.set(this, onOk);
  m_onErr.set(this, onErr);
  bindCompletion();
}

void XMLHttpRequest::bindCompletion() {
  // Read when the completion is built, as the download thread needs it to choose between keeping
  // bytes and reading text. The completion keeps this choice even if the type code changes later.
  bool binary = isBinaryCode(m_responseTypeCode);
  IMorixThreadCmdMgr* target = m_cmdTarget;
  JSCallbackWeakRef weak = m_token;
  XMLHttpRequest* self = this;
  // Thread: download. The request is carried, never touched here.
  m_completion = [self, binary, target, weak](JMBuffer& data, const std::string&, const std::string&,
                                              int curlCode, int httpStatus, const std::string&) {
    // Only an early way out on this thread; the check that guards the use of self is repeated
    // inside each posted task, on the script thread.
    if (!target || weak.expired()) return;
    // Success needs both a clean transfer and a 2xx status: a 404 that arrived whole goes to the
    // failure handler as 0 and 404.
    if (curlCode == 0 && httpStatus >= 200 && httpStatus <= 299) {
      // The body's block moves to the script unchanged: never copied on the way.
      auto body = std::make_shared<Body>();
      body->length = data.data() && data.length() > 0 ? static_cast<size_t>(data.length()) : 0;
      body->bytes = data.takeShared();
      // Keeps pointer and length in step, so an empty body is null with length 0.
      if (!body->bytes) body->length = 0;
      // Reading a large body into strings takes long: done here, the
      // script thread only joins the pieces and its frames go on.
      if (!binary) {
        // From here the text object holds the block and body->bytes is empty; onAnswer must be
        // given the same binary flag to look in the right place.
        body->text = std::make_shared<JSTextBody>(std::move(body->bytes), body->length);
        body->text->readPieces();
      }
      target->postToScriptThread([self, weak, body, binary] {
        if (!weak.expired()) self->onAnswer(*body, binary);
      });
      return;
    }
    target->postToScriptThread([self, weak, curlCode, httpStatus] {
      if (!weak.expired()) self->onFailure(curlCode, httpStatus);
    });
  };
}

void XMLHttpRequest::onFailure(int curlCode, int httpStatus) {
  // Holds the object until this function returns: the protection taken at the start of the request
  // ends on the next line, before the handler is called.
  JSKeepAlive held(getJSObject());
  unprotectJSObject();
  m_onErr.callWithInts(curlCode, httpStatus);
}

void XMLHttpRequest::onAnswer(Body& body, bool binary) {
  JSKeepAlive held(getJSObject());
  unprotectJSObject();
  JSContextRef ctx = currentJSContext();
  if (binary) {
    // The bytes alone: a body read as bytes is never made into a string.
    if (m_responseTypeCode == kHeldCode) answer(ctx, JSHeldBody::make(ctx, std::move(body.bytes), body.length), nullptr);
    else answer(ctx, createJSArrayBufferSharing(body.bytes, body.length), nullptr);
    return;
  }
  // Every byte is text, NUL bytes included, as fetch's text() reads them.
  // The string and the copies made on the way are charged while they live;
  // a text that would pass the budget is refused as a body would be.
  JSChargedText::Made text = body.text ? body.text->make(ctx) : JSChargedText::Made();
  // Frees the pieces before the handler runs, so they do not stay in memory beside the finished
  // string.
  body.text.reset();
  if (!text.string) {
    // The transfer itself succeeded, so script sees the refusal as an ordinary failure with code
    // 23 and status 0.
    m_onErr.callWithInts(kRefusedForMemory, 0);
    return;
  }
  answer(ctx, text.string, text.charge);
}

// Calls the success handler with the request as its this object. A charge, when there is one, goes
// along as a second argument; a handler that is not a function means the answer is dropped
// silently.
void XMLHttpRequest::answer(JSContextRef ctx, JSValueRef value, JSValueRef charge) {
  JSValueRef held = m_onOk.value();
  JSObjectRef ok = held && JSValueIsObject(ctx, held) ? JSValueToObject(ctx, held, nullptr) : nullptr;
  if (!ok || !JSObjectIsFunction(ctx, ok)) return;
  JSValueRef args[] = {value, charge};
  JSValueRef exception = nullptr;
  JSObjectCallAsFunction(ctx, ok, getJSObject(), charge ? 2 : 1, args, &exception);
  if (exception) __JSRun::OutputException(exception);
}

std::vector<std::string> XMLHttpRequest::headerLines() const {
  std::vector<std::string> lines;
  for (const auto& [name, value] : m_headers) lines.push_back(name + ": " + value);
  return lines;
}

DownloadProgressFn XMLHttpRequest::progressFunction() {
  IMorixThreadCmdMgr* target = m_cmdTarget;
  JSCallbackWeakRef weak = m_token;
  XMLHttpRequest* self = this;
  // Shared through a pointer, so every copy of the returned function measures from the same last
  // report.
  auto lastPosted = std::make_shared<std::chrono::steady_clock::time_point>();
  // Thread: download. The request is carried, never touched here.
  return [self, target, weak, lastPosted](unsigned int total, unsigned int received, float speed) {
    auto now = std::chrono::steady_clock::now();
    // A report that comes sooner than kProgressMs after the last posted one is dropped, not
    // delayed, so the final figures of a transfer may never reach script.
    if (!target || weak.expired() || now - *lastPosted < std::chrono::milliseconds(kProgressMs)) return 0;
    *lastPosted = now;
    target->postToScriptThread([self, weak, total, received, speed] {
      if (!weak.expired()) self->m_onProgress.callWithProgress(total, received, speed);
    });
    return 0;
  };
}

void XMLHttpRequest::getData(const char* url) {
  if (!url) return;
  protectJSObject();
  JMDownloadMgr::getInstance()->download(url, 0, progressFunction(), m_completion, 0, headerLines());
}

void XMLHttpRequest::postString(const char* url, const char* body, JSValueRef onOk, JSValueRef onErr) {
  setPostCB(onOk, onErr);
  if (!url) return;
  // A null body is posted as an empty one. The length comes from strlen, so text ends at its first
  // NUL; postData carries the length separately and keeps such bytes.
  const char* bytes = body ? body : "";
  protectJSObject();
  JMDownloadMgr::getInstance()->postData(url, bytes, static_cast<int>(strlen(bytes)), m_completion);
}

void XMLHttpRequest::postData(const char* url, JSValueRef body) {
  if (!url) return;
  JSContextRef ctx = currentJSContext();
  const char* bytes = nullptr;
  size_t length = 0;
  void* raw = nullptr;
  if (isJSString(ctx, body)) {
    bytes = jsValueToCStr(ctx, body, &length);
  } else if (getJSArrayBufferData(ctx, body, &raw, &length)) {
    bytes = static_cast<const char*>(raw);
  } else {
    JM_LOG_ERROR("XMLHttpRequest::JsPostData postData failed!! param 2 is not a valid type!");
    return;
  }
  // Must come before the cast to int in the call below.
  if (length > static_cast<size_t>(JMBuffer::kMaxLength)) {
    JM_LOG_ERROR("XMLHttpRequest::postData body of %zu bytes is too large", length);
    return;
  }
  if (!bytes) bytes = "";
  // Taken only after every early return: a return past this point would leave the object
  // protected, with no completion to release it.
  protectJSObject();
  JMDownloadMgr::getInstance()->postData(url, bytes, static_cast<int>(length), m_completion,
                                         headerLines());
}

} // namespace zelo
