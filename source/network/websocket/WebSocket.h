#pragma once
// WebSocket client. Each client runs its connection on libwebsockets in a
// service thread of its own; the creating thread (the script thread) calls
// init, send and close and destroys the client.
//
// The library's service call blocks until the next socket event, so the
// creating thread wakes it with lws_cancel_service (under m_contextLock, the
// only cross-thread use of the library context) when it queues a message or
// asks for a close.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WebSocketMessage.h"

struct lws;
struct lws_context;
struct lws_vhost;
struct lws_protocols;
struct lws_context_creation_info;

namespace zelo {

class WebSocketServiceThread;

class WebSocket {
public:
  enum State : int32_t { kConnecting = 0, kOpen = 1, kClosing = 2, kClosed = 3 };

  class Delegate {
  public:
    virtual ~Delegate() = default;
    // Thread: service (every call below, except the onClose that
    // WebSocket::close makes on its caller's thread).
    virtual void onOpen(WebSocket* ws) = 0;
    // The delegate may take the bytes out of data.
    virtual void onMessage(WebSocket* ws, WebSocketData& data) = 0;
    virtual void onClose(WebSocket* ws) = 0;
    virtual void onError(WebSocket* ws, const int* code) = 0;
  };

  WebSocket();
  // Thread: creating. Closes, then joins the service thread.
  virtual ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Thread: creating. An invalid URL is logged and the client goes on with
  // an empty host (the connection then fails). Without a protocol list the
  // single protocol "default-protocol" is offered.
  bool init(Delegate* delegate, const std::string& url,
            const std::vector<std::string>* protocols = nullptr);
  // Thread: creating. Queued while connecting (up to websocketPendingLimit)
  // and while open; dropped when closing or closed.
  void send(const std::string& text);
  void send(const unsigned char* data, uint32_t length);
  // Thread: creating, never the service thread (joins it). Nothing in state
  // 2 or 3; otherwise state 3, join, then the delegate's onClose here.
  void close();
  // Thread: creating. Holds the event lock, so no delegate call is running
  // when it returns.
  void setDelegate(Delegate* delegate);

  // Thread: any.
  int state() const { return m_state.load(); }
  const std::string& host() const { return m_host; }
  int port() const { return m_port; }
  const std::string& path() const { return m_path; }
  const std::string& origin() const { return m_origin; }
  int tlsFlags() const { return m_tlsFlags; }

  // Thread: service.
  virtual void threadStart();
  virtual bool threadStep();
  virtual void threadEnd();
  // Thread: service, or creating for close(); called with the event lock.
  virtual void deliverEvent(WebSocketMessage& message);
  // Thread: service. Returns what the library callback returns.
  int onSocketCallback(lws* wsi, int reason, void* in, size_t length);

private:
  void buildProtocols(const std::vector<std::string>* names);
  void queueOutgoing(WebSocketMessage::Kind kind, const void* bytes, size_t length);
  void wakeService(bool always);
  void raiseEvent(WebSocketMessage::Kind kind, std::unique_ptr<WebSocketData> data = nullptr);
  void raiseError();
  void raiseClose();
  bool moveState(int32_t from, int32_t to);
  lws_context_creation_info creationInfo();
  lws_vhost* createVhost();
  void connect(lws_vhost* vhost);
  void destroyContext();
  int onReceive(lws* wsi, const unsigned char* in, size_t length);
  void onWriteable(lws* wsi);
  void onConnectionError(const void* in);
  void onClosed();
  void onProtocolDestroy();

  std::atomic<int32_t> m_state{kConnecting};
  std::atomic<bool> m_closeRequested{false};
  std::string m_host;
  int32_t m_port = 80;
  std::string m_path;
  std::string m_origin;
  std::unique_ptr<WebSocketServiceThread> m_serviceThread;
  lws* m_wsi = nullptr;            // service thread only
  lws_context* m_context = nullptr; // written by the service thread under m_contextLock
  std::mutex m_contextLock;
  Delegate* m_delegate = nullptr;  // read and written under the event lock
  int32_t m_tlsFlags = 0;
  std::vector<std::string> m_protocolNames;
  std::vector<lws_protocols> m_protocols;
  // Pieces of the message being received; service thread only.
  std::vector<unsigned char> m_pending;
  bool m_pendingBinary = false;
  bool m_closeRaised = false;     // service thread, then creating after join
  std::atomic<bool> m_wakePending{false};
};

} // namespace zelo
