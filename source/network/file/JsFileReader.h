#pragma once
// The script class "FileReader": loads a "File" through the engine's file
// resources and hands the bytes to script with browser-style events. Bytes
// are stored in the File; "result" copies them while the reader is DONE. A
// text is made into one string as a text body is (JSChargedText), charged
// to the memory budget while the reader or whoever takes "_textCharge"
// holds it, and refused past the budget; the File keeps only its size. The
// reader protects its own script object and holds the File's for the time
// of a read.
// Thread: script, everything here.
#include "JSCallbackRef.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMResStateDispatcher;
class JMFileRes;
class JsFile;

class JsFileReader : public JsObjBase, public JSObjNode {
public:
  enum ReadyState : uint32_t { kEmpty = 0, kLoading = 1, kDone = 2 };

  JsFileReader();
  ~JsFileReader() override;

  // Thread: script, at context set-up.
  static void defineJSClass();

  uint32_t GetReadyState() { return m_readyState; }
  std::string GetError() { return m_error ? m_error : ""; }
  JSValueRef GetResult();
  // What holds the charge of the last text read; null when none.
  JSValueRef textCharge();
  JSValueRef Get_onloadstart() { return m_onloadstart.value(); }
  void Set_onloadstart(JSValueRef v) { m_onloadstart.set(this, v); }
  JSValueRef Get_onprogress() { return m_onprogress.value(); }
  void Set_onprogress(JSValueRef v) { m_onprogress.set(this, v); }
  JSValueRef Get_onload() { return m_onload.value(); }
  void Set_onload(JSValueRef v) { m_onload.set(this, v); }
  JSValueRef Get_onabort() { return m_onabort.value(); }
  void Set_onabort(JSValueRef v) { m_onabort.set(this, v); }
  JSValueRef Get_onerror() { return m_onerror.value(); }
  void Set_onerror(JSValueRef v) { m_onerror.set(this, v); }
  JSValueRef Get_onloadend() { return m_onloadend.value(); }
  void Set_onloadend(JSValueRef v) { m_onloadend.set(this, v); }
  bool GetSync() { return m_sync; }
  void SetSync(bool sync) { m_sync = sync; }
  int32_t getResponseType() { return m_responseType; }
  void setResponseType(int32_t type) { m_responseType = type; }

  void abort();
  void readAsArrayBuffer(JSValueRef file);
  void readAsText(JSValueRef file);
  void readAsDataURL(JSValueRef file);
  void setIgnoreError(bool ignore) { m_ignoreError = ignore; }
  int32_t getErrorCode() { return m_errorCode; }
  int32_t getHttpResponseCode() { return m_httpCode; }
  std::string getSVIP() { return m_svIP; }
  void setConnTimeout(int32_t seconds) { m_connTimeout = seconds; }
  void setOptTimeout(int32_t seconds) { m_optTimeout = seconds; }

  // Thread: script. Resource listeners; true when the data was taken.
  bool onFileResReady(JMFileRes* res);
  void onFileResError(JMFileRes* res, int errorCode);

private:
  void read(JSValueRef file, bool asArrayBuffer);
  void load();
  bool inflateIntoFile(const unsigned char* bytes, int32_t length, int32_t declared);
  bool storeBytes(const unsigned char* bytes, int32_t length);
  void textStart(const unsigned char*& bytes, int32_t& length);
  void storeText(const unsigned char* bytes, int32_t length);
  void takeText(std::shared_ptr<unsigned char[]> block, const unsigned char* bytes, int32_t length);
  void finishText();
  void finishRead(bool success, const char* text);

  JsFile* m_file = nullptr;
  JSValueSlot m_fileHolder;
  // Handlers live on the script object: a finished reader whose handlers
  // close over it is collected once dropped.
  JSValueSlot m_onloadstart{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onprogress{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onload{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onabort{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onerror{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onloadend{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_text{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_textCharge{JSValueSlot::Hold::ByOwner};
  // A text's bytes between the resource's ready listeners and its string.
  struct PendingText {
    std::shared_ptr<unsigned char[]> block;
    const unsigned char* bytes = nullptr;
    size_t length = 0;
  };
  PendingText m_pendingText;
  const char* m_error = nullptr;
  uint32_t m_readyState = kEmpty;
  int32_t m_asArrayBuffer = 0;
  JSCallbackRef m_callbackRef = makeCallbackRef();
  bool m_sync = false;
  int32_t m_responseType = 0;
  bool m_ignoreError = false;
  int32_t m_errorCode = 0;
  int32_t m_httpCode = 0;
  std::string m_svIP;
  int32_t m_connTimeout = 0;
  int32_t m_optTimeout = 0;
  uint32_t m_readSerial = 0;
};

} // namespace zelo
