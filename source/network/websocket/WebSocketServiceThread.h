#pragma once
// The thread that runs one client's connection, with the client's send
// queue and the lock held while an event reaches the delegate.
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "WebSocketMessage.h"

namespace zelo {

class WebSocket;

class WebSocketServiceThread {
public:
  explicit WebSocketServiceThread(WebSocket* owner);
  // Thread: the client's creating thread. Joins the thread when joinable.
  ~WebSocketServiceThread();
  WebSocketServiceThread(const WebSocketServiceThread&) = delete;
  WebSocketServiceThread& operator=(const WebSocketServiceThread&) = delete;

  // Thread: creating. Runs threadStart, threadStep until it returns true or
  // the stop flag is set, then threadEnd.
  void start();
  // Thread: creating; never from the service thread itself.
  void join();

  // Thread: any. False when the queue already held `limit` messages.
  bool push(std::unique_ptr<WebSocketMessage> message, size_t limit);
  // Thread: service. The oldest message, or null.
  std::unique_ptr<WebSocketMessage> pop();
  bool empty();
  // Thread: service; set when the peer closed the connection.
  void setStop() { m_stop.store(true); }
  std::mutex& eventLock() { return m_eventLock; }

private:
  void run();

  std::deque<std::unique_ptr<WebSocketMessage>> m_sendQueue;
  WebSocket* m_owner;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_sendQueueLock;
  std::mutex m_eventLock;
};

} // namespace zelo
