#pragma once
// Receives a client's events on its service thread and posts each, as a
// task, to the script thread. Every task checks the owner's token first, so
// it does nothing once the owner is gone.
#include <functional>
#include <memory>

#include "IMorixThreadCmdMgr.h"
#include "WebSocket.h"

namespace zelo {

class JSWebSocket;

class JSWebSocketDelegate : public WebSocket::Delegate {
public:
  JSWebSocketDelegate(JSWebSocket* owner, std::weak_ptr<int> token, IMorixThreadCmdMgr* target);

  // Thread: the client's service thread; onClose also the script thread
  // (when the script closes). Touch only the owner's atomics, then post.
  void onOpen(WebSocket* ws) override;
  void onMessage(WebSocket* ws, WebSocketData& data) override;
  void onClose(WebSocket* ws) override;
  void onError(WebSocket* ws, const int* code) override;

private:
  void post(std::function<void(JSWebSocket&)> task);

  JSWebSocket* m_owner;
  std::weak_ptr<int> m_token;
  IMorixThreadCmdMgr* m_target;
};

} // namespace zelo
