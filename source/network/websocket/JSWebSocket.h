#pragma once
// The native class behind the script constructor "MorixWebSocket". Owns one
// WebSocket client and its delegate; the delegate's posted tasks call the
// script's handlers here, on the script thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IMorixThreadCmdMgr.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class WebSocket;
class JSWebSocketDelegate;

class JSWebSocket : public JsObjBase, public JSObjNode {
public:
  enum ReadyState : int32_t { kNoUrl = 0, kOpenOrConnecting = 1, kClosing = 2, kClosed = 3 };

  // Thread: script, for every member unless noted.
  static void defineJSClass();

  JSWebSocket();
  // A null url (the argument had no string conversion) gives a closed object.
  explicit JSWebSocket(const char* url);
  ~JSWebSocket() override;

  JSValueRef onopen() const { return m_onOpen.value(); }
  void setOnopen(JSValueRef value) { m_onOpen.set(this, value); }
  JSValueRef onmessage() const { return m_onMessage.value(); }
  void setOnmessage(JSValueRef value) { m_onMessage.set(this, value); }
  JSValueRef onclose() const { return m_onClose.value(); }
  void setOnclose(JSValueRef value) { m_onClose.set(this, value); }
  JSValueRef onerror() const { return m_onError.value(); }
  void setOnerror(JSValueRef value) { m_onError.set(this, value); }
  std::string binaryType() const;
  void setBinaryType(std::string type);
  int64_t timegap() const;
  int32_t getReadState() const { return m_readyState.load(); }
  // The close code of the connection (RFC 6455), 0 while it lives: set
  // before the close or error handler runs.
  int32_t closeCode() const;
  void close();
  void JsSend(JSValueRef value);

  // Thread: the client's service thread (through the delegate).
  void clearCloseTime() { m_closeTime.store(0); }

  // Posted tasks.
  void onSocketOpenCallJSFunction(const std::string& text);
  void onSocketMessageCallJSFunction(const std::vector<unsigned char>& bytes, int32_t length,
                                     bool binary);
  void onSocketCloseCallJSFunction(const std::string& text, double time);
  void onSocketErrorCallJSFunction(const std::string& text);

private:
  std::atomic<int64_t> m_closeTime{0};
  JSValueSlot m_onOpen;
  JSValueSlot m_onMessage;
  JSValueSlot m_onClose;
  JSValueSlot m_onError;
  std::atomic<int32_t> m_readyState{kNoUrl};
  std::shared_ptr<int> m_token = std::make_shared<int>(1);
  std::unique_ptr<WebSocket> m_client;
  std::unique_ptr<JSWebSocketDelegate> m_delegate;
  int32_t m_binaryType = 0;
  IMorixThreadCmdMgr* m_target = nullptr;
};

} // namespace zelo
