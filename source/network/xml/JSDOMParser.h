#pragma once
// The native class behind "_DOMParser": XML text to a document, at once
// ("parseFromString") or after loading the file named by "src" ("onload",
// "onerror"). Every document has exactly one owner: the parser while a
// loaded document has no script object yet, then that script object, which
// the parser holds (protected) while the document is its result, so
// "getResult" always answers the same object.
//
// "src" loads through the engine's file resources, so a file listed in the
// app cache is read from it (offline too), and the download settings apply.
// An http(s) or file URL is used as it is, an absolute path ("/...") is a
// local file, and any other text is taken relative to the current page.
#include <memory>
#include <string>

#include "IMorixThreadCmdMgr.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class JSXmlDocument;

class JSDOMParser : public JsObjBase, public JSObjNode {
public:
  // Thread: script, for every member.
  static void defineJSClass();

  JSDOMParser();
  ~JSDOMParser() override;

  // type is not used.
  JSValueRef parseFromString(const char* text, JSValueRef type);
  const std::string& src() const { return m_src; }
  void setSrc(std::string url);
  JSValueRef onload() const { return m_onLoad.value(); }
  void setOnload(JSValueRef value) { m_onLoad.set(this, value); }
  JSValueRef onerror() const { return m_onError.value(); }
  void setOnerror(JSValueRef value) { m_onError.set(this, value); }
  // The result's script object (made on the first call after a load);
  // undefined before any document was made.
  JSValueRef getResult();

  // Posted tasks.
  void onLoadTask(const std::string& text);
  void onErrorTask(int code);

private:
  JSValueRef wrapResult(std::unique_ptr<JSXmlDocument> document);

  std::shared_ptr<int> m_token = std::make_shared<int>(1);
  std::string m_src;
  JSValueSlot m_onLoad;
  JSValueSlot m_onError;
  // A loaded document before "getResult" gave it its script object.
  std::unique_ptr<JSXmlDocument> m_pendingResult;
  JSValueSlot m_resultObject;
  IMorixThreadCmdMgr* m_target = nullptr;
};

} // namespace zelo
