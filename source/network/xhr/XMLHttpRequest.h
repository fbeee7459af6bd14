#pragma once
// The native side of the script constructor "_XMLHttpRequest": ready state,
// URL and request headers, and requests handed straight to the download
// manager (no cache). The script's XMLHttpRequest (scripts/runtimeInit.js)
// builds the browser interface over these members.
//
// Threads: every member runs on the script thread, except the completion
// and the progress function, which run on a download thread: the completion
// hands the answer's block over (a text answer read into the engine's
// strings first) and posts it through the command target; the posted tasks
// reach this object only while its token lives.
#include "JMDownloadTypes.h"
#include "JSCallbackRef.h"
#include "JSObjNode.h"
#include "JSTextBody.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class IMorixThreadCmdMgr;

class XMLHttpRequest : public JsObjBase, public JSObjNode {
public:
  XMLHttpRequest();
  ~XMLHttpRequest() override;

  // Thread: script, at context set-up.
  static void defineJSClass();

  int32_t get_readyState() { return m_readyState; }
  int32_t get_status() { return m_readyState; }
  std::string get_statusText() { return "not implement"; }
  std::string get_responseURL() { return m_url; }
  int32_t getResponseTypeCode() { return m_responseTypeCode; }
  void setResponseTypeCode(int32_t code) { m_responseTypeCode = code; }
  void _open(const char* method, const char* url, bool async);
  void setRequestHeader(const char* name, const char* value);
  void abort() {}
  bool get_upload() { return false; }
  void set_onreadystatechange(JSValueRef handler) { m_onReadyStateChange.set(this, handler); }
  // Called with (total, received, speed) as a GET's body arrives, at most
  // every kProgressMs and only while the server's length is known.
  void set_onprogress(JSValueRef handler) { m_onProgress.set(this, handler); }
  void _changeState(int32_t state);
  void setPostCB(JSValueRef onOk, JSValueRef onErr);
  void postString(const char* url, const char* body, JSValueRef onOk, JSValueRef onErr);
  void postData(const char* url, JSValueRef body);
  void getData(const char* url);

  // Token rule of HTTP/1.1 for names; visible ASCII, spaces and tabs inside
  // for values.
  static bool isValidHeaderName(const char* name);
  static bool isValidHeaderValue(const char* value);

private:
  // A browser reports a body's progress about this often at most.
  static constexpr int kProgressMs = 50;

  void bindCompletion();
  // Thread: the progress function runs on a download thread.
  DownloadProgressFn progressFunction();
  std::vector<std::string> headerLines() const;
  void callReadyStateHandler();
  // Thread: script.
  struct Body {
    std::shared_ptr<unsigned char[]> bytes;
    size_t length = 0;
    // A text answer, which holds the bytes instead: read into the engine's
    // strings on the download thread.
    std::shared_ptr<JSTextBody> text;
  };
  // A binary answer takes the body's bytes, a text answer its text.
  void onAnswer(Body& body, bool binary);
  // Calls onOk with the answer's value, and the charge of what it keeps.
  void answer(JSContextRef ctx, JSValueRef value, JSValueRef charge);
  void onFailure(int curlCode, int httpStatus);

  DownloadCompleteFn m_completion;
  int32_t m_readyState = 0;
  std::string m_method;
  std::string m_url;
  bool m_async = true;
  std::map<std::string, std::string> m_headers;
  int32_t m_responseTypeCode = 0;
  // Held through the script object, which stays protected only while a
  // request is out: a finished request whose handlers close over it is
  // collected once the page drops it.
  JSValueSlot m_onReadyStateChange{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onOk{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onErr{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onProgress{JSValueSlot::Hold::ByOwner};
  JSCallbackRef m_token = makeCallbackRef();
  IMorixThreadCmdMgr* m_cmdTarget = nullptr;
};

} // namespace zelo
