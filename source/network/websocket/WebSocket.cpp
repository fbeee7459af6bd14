/*
 * Turns a client's calls into work for a WebSocketLink, which it shares with the service thread.
 * init reads the URL into a connection target and starts the link, send wraps each payload in a
 * queued message, and close marks the link before posting the shutdown. Events come back through
 * deliverEvent to the delegate. Until init has made the link, send and close do nothing.
 */
#include "WebSocket.h"

#include <cstring>
#include <limits>

#include <libwebsockets.h>

#include "JMLog.h"
#include "WebSocketAddress.h"
#include "WebSocketLink.h"
#include "WebSocketService.h"
#include "WebSocketSettings.h"

namespace zelo {

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
  close();
  // Clears the link's pointer to this client under the event lock, which waits out a delegate call
  // in progress. The link itself can live on in tasks already posted.
  if (m_link) m_link->detach();
}

bool WebSocket::init(Delegate* delegate, const std::string& url,
                     const std::vector<std::string>* protocols) {
  // Set before the link starts, so no event can find the delegate missing, and no lock is needed
  // yet.
  m_delegate = delegate;
  WebSocketAddress address = parseWebSocketAddress(url);
  m_path = address.resource.empty() ? "/" : address.resource;
  m_host = address.hostName;
  m_port = address.port != 0 ? address.port : (address.secure ? 443 : 80);
  // The Origin header names the host only: user and password stay private.
  m_origin = address.host + (address.port != 0 ? ":" + std::to_string(address.port) : "");
  m_tlsFlags = address.secure ? LCCSCF_USE_SSL : 0;
  m_protocolNames = protocols && !protocols->empty() ? *protocols : std::vector<std::string>{"default-protocol"};
  m_link = std::make_shared<WebSocketLink>(this, WebSocketTarget{m_host, m_port, m_path, m_origin, m_tlsFlags});
  WebSocketService::instance().start(m_link);
  return true;
}

int WebSocket::state() const { return m_link ? m_link->state() : kConnecting; }
int WebSocket::closeCode() const { return m_link ? m_link->closeCode() : 0; }

void WebSocket::send(const std::string& text) {
  queueOutgoing(WebSocketMessage::kOutgoingText, text.data(), text.size());
}

void WebSocket::send(const unsigned char* data, uint32_t length) {
  queueOutgoing(WebSocketMessage::kOutgoingBinary, data, length);
}

void WebSocket::queueOutgoing(WebSocketMessage::Kind kind, const void* bytes, size_t length) {
  int32_t state = this->state();
  if (!m_link || state == kClosing || state == kClosed) return;
  // Keeps LWS_PRE + length within int32_t, the type that holds the payload length.
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - LWS_PRE) {
    JM_LOG_ERROR("WebSocket::send message of %zu bytes is too long", length);
    return;
  }
  auto data = std::make_unique<WebSocketData>();
  // Room for the frame header in front, so the write needs no copy.
  data->bytes.resize(LWS_PRE + length);
  // An empty payload may come with a null pointer, which memcpy must not be given.
  if (length) std::memcpy(data->bytes.data() + LWS_PRE, bytes, length);
  data->length = static_cast<int32_t>(length);
  data->binary = kind == WebSocketMessage::kOutgoingBinary;
  auto message = std::make_unique<WebSocketMessage>();
  message->kind = kind;
  message->data = std::move(data);
  // push refuses once the queue holds this many, so the maximum value means no cap after the
  // connection opens.
  size_t limit = state == kConnecting ? static_cast<size_t>(websocketPendingLimit())
                                      : std::numeric_limits<size_t>::max();
  if (!m_link->push(std::move(message), limit)) {
    JM_LOG_WARN("WebSocket::send %d messages already wait for the connection; message dropped",
                websocketPendingLimit());
    return;
  }
  // The closure's own reference keeps the link alive. Messages queued while connecting go out
  // later, because the link asks for a write itself when it opens.
  if (m_link->wantWrite()) WebSocketService::instance().post([link = m_link] { link->requestWrite(); });
}

void WebSocket::close() {
  // closeByClient succeeds for one caller only, so onClose cannot be delivered twice.
  if (!m_link || !m_link->closeByClient()) return;
  JM_LOG_INFO("websocket connection closed by client");
  WebSocketService::instance().post([link = m_link] { link->closeConnection(); });
  WebSocketMessage message;
  message.kind = WebSocketMessage::kClosed;
  std::lock_guard<std::mutex> lock(m_link->eventLock());
  deliverEvent(message);
}

// Without a link no other thread reads the delegate, so no lock is taken. A later init replaces
// the value set here.
void WebSocket::setDelegate(Delegate* delegate) {
  if (!m_link) {
    m_delegate = delegate;
    return;
  }
  std::lock_guard<std::mutex> lock(m_link->eventLock());
  m_delegate = delegate;
}

// The event lock is held during the handler, so a handler that calls setDelegate would lock the
// same mutex twice.
void WebSocket::deliverEvent(WebSocketMessage& message) {
  if (!m_delegate) return;
  // Static, so the pointer stays valid after the call. The value is 1 whatever went wrong;
  // closeCode tells the causes apart.
  static const int kErrorCode = 1;
  switch (message.kind) {
  case WebSocketMessage::kOpened: m_delegate->onOpen(this); break;
  case WebSocketMessage::kReceived: m_delegate->onMessage(this, *message.data); break;
  case WebSocketMessage::kError: m_delegate->onError(this, &kErrorCode); break;
  case WebSocketMessage::kClosed: m_delegate->onClose(this); break;
  default: break;
  }
}

} // namespace zelo
