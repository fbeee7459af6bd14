/*
 * Carries a connection's events from the thread that raises them to the script thread. Each
 * handler copies or moves what it needs out of its arguments, then hands post a closure that calls
 * the matching owner method.
 */
#include "JSWebSocketDelegate.h"

#include <cstdint>

#include "JMClock.h"
#include "JMLog.h"
#include "JSWebSocket.h"

namespace zelo {
namespace {

unsigned delegateAddress(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

JSWebSocketDelegate::JSWebSocketDelegate(JSWebSocket* owner, std::weak_ptr<int> token,
                                         IMorixThreadCmdMgr* target)
    : m_owner(owner), m_token(std::move(token)), m_target(target) {}

// The expiry test sits inside the task because the owner can go away between posting and running.
// The closure holds its own copies and never uses the delegate. Without a target the event is
// dropped.
void JSWebSocketDelegate::post(std::function<void(JSWebSocket&)> task) {
  if (!m_target) return;
  m_target->postToScriptThread([owner = m_owner, token = m_token, task = std::move(task)] {
    if (token.expired()) return;
    task(*owner);
  });
}

void JSWebSocketDelegate::onOpen(WebSocket*) {
  JM_LOG_INFO("JSWebSocketDelegate::onOpen() this=%x ws=%x", delegateAddress(this),
              delegateAddress(m_owner));
  m_owner->clearCloseTime();
  post([](JSWebSocket& owner) { owner.onSocketOpenCallJSFunction(""); });
}

void JSWebSocketDelegate::onMessage(WebSocket*, WebSocketData& data) {
  // Shared ownership lets the closure be copied inside std::function without copying the payload.
  auto bytes = std::make_shared<std::vector<unsigned char>>(std::move(data.bytes));
  int32_t length = data.length;
  bool binary = data.binary;
  post([bytes, length, binary](JSWebSocket& owner) {
    owner.onSocketMessageCallJSFunction(*bytes, length, binary);
  });
}

void JSWebSocketDelegate::onClose(WebSocket*) {
  JM_LOG_INFO("JSWebSocketDelegate::onClose()this=%x ws=%x", delegateAddress(this),
              delegateAddress(m_owner));
  // Read before posting, so the time marks the close itself and not the later moment the task
  // runs.
  double now = tmGetCurms();
  post([now](JSWebSocket& owner) { owner.onSocketCloseCallJSFunction("error", now); });
}

void JSWebSocketDelegate::onError(WebSocket*, const int* code) {
  int value = code ? *code : 0;
  JM_LOG_WARN("JSWebSocketDelegate::onError( code=%d )this=%x ws=%x", value, delegateAddress(this),
              delegateAddress(m_owner));
  // An owner in any state but kOpenOrConnecting gets no error task.
  if (m_owner->getReadState() != JSWebSocket::kOpenOrConnecting) return;
  JM_LOG_WARN("JSWebSocketDelegate::onError123( code=%d )this=%x ws=%x", value,
              delegateAddress(this), delegateAddress(m_owner));
  post([](JSWebSocket& owner) { owner.onSocketErrorCallJSFunction("error"); });
}

} // namespace zelo
