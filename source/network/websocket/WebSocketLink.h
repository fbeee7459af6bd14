#pragma once
// One connection of a WebSocket client, shared by the client and the
// service that runs every connection (WebSocketService). The client's
// thread queues messages, asks for a close and detaches; the service thread
// drives the connection on the library and raises its events, which reach
// the client only while it is attached, and only under the event lock.
// Neither side ever waits for the other: a client that closes or goes away
// leaves the link to the service, which drops it when the library is done.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WebSocketMessage.h"

struct lws;
struct lws_context;
struct lws_vhost;

namespace zelo {

class WebSocket;

struct WebSocketTarget {
  std::string host;
  int32_t port = 80;
  std::string path;
  std::string origin;
  int32_t tlsFlags = 0;
};

class WebSocketLink {
public:
  enum State : int32_t { kConnecting = 0, kOpen = 1, kClosing = 2, kClosed = 3 };
  using Clock = std::chrono::steady_clock;

  WebSocketLink(WebSocket* client, WebSocketTarget target);

  // Thread: the client's. After detach() returns no event reaches it.
  void detach();
  std::mutex& eventLock() { return m_eventLock; }
  // False when the queue already holds `limit` messages.
  bool push(std::unique_ptr<WebSocketMessage> message, size_t limit);
  // The client closed: state 3 at once; the service closes the connection.
  // False when the link was already closing or closed.
  bool closeByClient();
  // True once, until the service has taken the wish to write.
  bool wantWrite() { return !m_writeWanted.exchange(true); }

  // Thread: any.
  int32_t state() const { return m_state.load(); }
  // The code that ended the connection (1000..4999, 1005 for a peer close
  // without one, 1006 for a connection lost without a close); 0 before.
  int closeCode() const { return m_closeCode.load(); }
  const WebSocketTarget& target() const { return m_target; }

  // Thread: service, for every member below.
  // Starts the connection; false when the library refused it at once (the
  // error and the close are raised then).
  bool connect(lws_context* context, lws_vhost* vhost);
  // Carries out a close the client asked for.
  void closeConnection();
  // Asks the library for a writeable callback when messages wait.
  void requestWrite();
  bool connecting() const { return m_state.load() == kConnecting && m_wsi; }
  bool handshakeExpired(Clock::time_point now) const { return connecting() && now >= m_deadline; }
  // The handshake took too long: error, then close, then the connection goes.
  void failHandshake();
  // The library callback for this connection; what it answers the library.
  int onCallback(lws* wsi, int reason, void* in, size_t length);
  // The library is done with the connection; the service forgets the link.
  bool ended() const { return m_ended; }
  // Fails the connection with 1009 once the frame being received announces
  // more than a message may hold, before any of its payload has come.
  void checkAnnouncedLength();
  // The service stops: no further callback may find the link.
  void forgetConnection();
  // The library is dropping the connection it serves now for a framing
  // fault of the peer: the next close it reports is a protocol error.
  static void noteProtocolFault();
  // The same for a frame whose announced length no message may have.
  static void noteOversizeFrame();
  // A fault noted during one service call belongs to that call only.
  static void forgetProtocolFault();

private:
  void raise(WebSocketMessage::Kind kind, std::unique_ptr<WebSocketData> data = nullptr);
  void raiseError(int code);
  void raiseClose();
  void fail(int code);
  bool moveState(int32_t from, int32_t to) { return m_state.compare_exchange_strong(from, to); }
  std::unique_ptr<WebSocketMessage> pop();
  bool queueEmpty();
  void end();
  int onReceive(lws* wsi, const unsigned char* in, size_t length);
  int closeWith(lws* wsi, int code, const char* why);
  int refuseOversize(lws* wsi);
  int onWriteable(lws* wsi);
  int onPeerClose(const unsigned char* in, size_t length);
  void onConnectionError(const void* in);
  void onClosed();

  const WebSocketTarget m_target;
  std::atomic<int32_t> m_state{kConnecting};
  std::atomic<int> m_closeCode{0};
  std::atomic<bool> m_closeRequested{false};
  std::atomic<bool> m_writeWanted{false};
  std::mutex m_eventLock;
  WebSocket* m_client;  // under m_eventLock; null once detached
  std::mutex m_queueLock;
  std::deque<std::unique_ptr<WebSocketMessage>> m_queue;
  // Service thread only.
  lws* m_wsi = nullptr;
  Clock::time_point m_deadline{};
  std::vector<unsigned char> m_pending;
  bool m_pendingBinary = false;
  int m_failCode = 0;  // the code this side closes with after a failure
  const char* m_failReason = "";
  bool m_opened = false;
  bool m_closeRaised = false;
  bool m_ended = false;
};

} // namespace zelo
