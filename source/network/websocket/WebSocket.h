#pragma once
// WebSocket client. Its connection runs on the service thread that every
// client shares (WebSocketService); the creating thread (the script
// thread) calls init, send and close and destroys the client, and never
// waits for the service thread: a close or a destruction hands the
// connection over to the service and returns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WebSocketMessage.h"

namespace zelo {

class WebSocketLink;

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
  // Thread: creating. Closes; no delegate call runs once it returns.
  virtual ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Thread: creating. An invalid URL is logged and the client goes on with
  // an empty host (the connection then fails). The protocol names are kept
  // for the owner; the handshake offers none.
  bool init(Delegate* delegate, const std::string& url,
            const std::vector<std::string>* protocols = nullptr);
  // Thread: creating. Queued while connecting (up to websocketPendingLimit)
  // and while open; dropped when closing or closed.
  void send(const std::string& text);
  void send(const unsigned char* data, uint32_t length);
  // Thread: creating. Nothing in state 2 or 3; otherwise state 3, the
  // delegate's onClose here, and the connection closes on the service
  // thread (a close frame when open) without this call waiting for it.
  void close();
  // Thread: creating. Holds the event lock, so no delegate call is running
  // when it returns.
  void setDelegate(Delegate* delegate);

  // Thread: any.
  int state() const;
  // The close code (RFC 6455) that ended the connection; 0 while it lives.
  int closeCode() const;
  const std::string& host() const { return m_host; }
  int port() const { return m_port; }
  const std::string& path() const { return m_path; }
  const std::string& origin() const { return m_origin; }
  int tlsFlags() const { return m_tlsFlags; }
  const std::vector<std::string>& protocols() const { return m_protocolNames; }

  // Thread: service, or creating for close(); called with the event lock.
  virtual void deliverEvent(WebSocketMessage& message);

private:
  void queueOutgoing(WebSocketMessage::Kind kind, const void* bytes, size_t length);

  std::string m_host;
  int32_t m_port = 80;
  std::string m_path;
  std::string m_origin;
  int32_t m_tlsFlags = 0;
  std::vector<std::string> m_protocolNames;
  std::shared_ptr<WebSocketLink> m_link;
  Delegate* m_delegate = nullptr;  // read and written under the event lock
};

} // namespace zelo
