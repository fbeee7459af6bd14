/*
 * Runs the owner's threadStart, threadStep and threadEnd on a thread of its own, while a locked
 * queue hands messages from push to pop, oldest first.
 */
#include "WebSocketServiceThread.h"

#include "WebSocket.h"

namespace zelo {

WebSocketServiceThread::WebSocketServiceThread(WebSocket* owner) : m_owner(owner) {}

WebSocketServiceThread::~WebSocketServiceThread() { join(); }

void WebSocketServiceThread::start() { m_thread = std::thread([this] { run(); }); }

void WebSocketServiceThread::join() {
  if (m_thread.joinable()) m_thread.join();
}

void WebSocketServiceThread::run() {
  m_owner->threadStart();
  // The flag is read between steps, so a step under way finishes first; threadEnd follows either
  // way out of the loop.
  while (!m_stop.load()) {
    if (m_owner->threadStep()) break;
  }
  m_owner->threadEnd();
}

bool WebSocketServiceThread::push(std::unique_ptr<WebSocketMessage> message, size_t limit) {
  std::lock_guard<std::mutex> lock(m_sendQueueLock);
  // With a limit of 2, a third waiting message is refused and destroyed on return.
  if (m_sendQueue.size() >= limit) return false;
  m_sendQueue.push_back(std::move(message));
  return true;
}

std::unique_ptr<WebSocketMessage> WebSocketServiceThread::pop() {
  std::lock_guard<std::mutex> lock(m_sendQueueLock);
  if (m_sendQueue.empty()) return nullptr;
  auto message = std::move(m_sendQueue.front());
  m_sendQueue.pop_front();
  return message;
}

bool WebSocketServiceThread::empty() {
  std::lock_guard<std::mutex> lock(m_sendQueueLock);
  return m_sendQueue.empty();
}

} // namespace zelo
