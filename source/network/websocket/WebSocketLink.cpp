#include "WebSocketLink.h"

#include <cstring>

#include <libwebsockets.h>

#include "JMLog.h"
#include "JMUtf8.h"
#include "WebSocket.h"
#include "WebSocketSettings.h"

namespace zelo {

namespace {

constexpr int kCloseNormal = 1000;
constexpr int kCloseProtocolError = 1002;
constexpr int kCloseNoCode = 1005;
constexpr int kCloseAbnormal = 1006;
constexpr int kCloseInvalidPayload = 1007;
constexpr int kCloseTooBig = 1009;

// Service thread only: the close code a fault the library's log named
// calls for, taken by the next close.
thread_local int libraryFault = 0;

// Whether a message holding `held` bytes, whose current frame still
// announces `announced` more, `arriving` of them now, would pass the cap.
bool pastTheCap(size_t held, uint64_t announced, size_t arriving) {
  uint64_t cap = static_cast<uint64_t>(websocketMessageCap());
  return announced > cap || held + arriving > cap - announced;
}

} // namespace

void WebSocketLink::noteProtocolFault() { libraryFault = kCloseProtocolError; }
void WebSocketLink::noteOversizeFrame() { libraryFault = kCloseTooBig; }
void WebSocketLink::forgetProtocolFault() { libraryFault = 0; }

WebSocketLink::WebSocketLink(WebSocket* client, WebSocketTarget target)
    : m_target(std::move(target)), m_client(client) {}

void WebSocketLink::detach() {
  std::lock_guard<std::mutex> lock(m_eventLock);
  m_client = nullptr;
}

bool WebSocketLink::push(std::unique_ptr<WebSocketMessage> message, size_t limit) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (m_queue.size() >= limit) return false;
  m_queue.push_back(std::move(message));
  return true;
}

std::unique_ptr<WebSocketMessage> WebSocketLink::pop() {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (m_queue.empty()) return nullptr;
  auto message = std::move(m_queue.front());
  m_queue.pop_front();
  return message;
}

bool WebSocketLink::queueEmpty() {
  std::lock_guard<std::mutex> lock(m_queueLock);
  return m_queue.empty();
}

bool WebSocketLink::closeByClient() {
  int32_t state = m_state.load();
  do {
    if (state == kClosing || state == kClosed) return false;
  } while (!m_state.compare_exchange_weak(state, kClosed));
  m_closeCode.store(kCloseNormal);
  m_closeRequested.store(true);
  return true;
}

// ---------------------------------------------------------------------------
// Service thread

void WebSocketLink::raise(WebSocketMessage::Kind kind, std::unique_ptr<WebSocketData> data) {
  WebSocketMessage message;
  message.kind = kind;
  message.data = std::move(data);
  std::lock_guard<std::mutex> lock(m_eventLock);
  // Once the client has closed (and heard its close), nothing follows it.
  if (m_client && !m_closeRequested.load()) m_client->deliverEvent(message);
}

void WebSocketLink::raiseError(int code) {
  int none = 0;
  m_closeCode.compare_exchange_strong(none, code);
  raise(WebSocketMessage::kError);
}

void WebSocketLink::raiseClose() {
  // A close the client asked for was reported to it when it asked.
  if (m_closeRaised || m_closeRequested.load()) return;
  m_closeRaised = true;
  int none = 0;
  m_closeCode.compare_exchange_strong(none, kCloseAbnormal);
  m_state.store(kClosed);
  raise(WebSocketMessage::kClosed);
}

// The connection failed before or after it opened: an error, then a close.
void WebSocketLink::fail(int code) {
  if (moveState(kConnecting, kClosing) || moveState(kOpen, kClosing)) {
    raiseError(code);
    raiseClose();
  }
}

void WebSocketLink::end() {
  m_ended = true;
  if (m_wsi) lws_set_opaque_user_data(m_wsi, nullptr);
  m_wsi = nullptr;
}

void WebSocketLink::forgetConnection() { end(); }

bool WebSocketLink::connect(lws_context* context, lws_vhost* vhost) {
  JM_LOG_INFO("WebSocket::init m_host: %s, m_port: %d, m_path: %s", m_target.host.c_str(), m_target.port,
              m_target.path.c_str());
  if (m_closeRequested.load() || !context || !vhost) {
    if (!context || !vhost) fail(kCloseAbnormal);
    end();
    return false;
  }
  m_deadline = Clock::now() + std::chrono::seconds(websocketHandshakeSeconds());
  lws_client_connect_info info{};
  info.context = context;
  info.vhost = vhost;
  info.address = m_target.host.c_str();
  info.port = m_target.port;
  info.ssl_connection = m_target.tlsFlags;
  info.path = m_target.path.c_str();
  info.host = m_target.host.c_str();
  info.origin = m_target.origin.c_str();
  info.ietf_version_or_minus_one = -1;
  // No pwsi: the library would write through it after this link is gone.
  info.opaque_user_data = this;
  lws* wsi = lws_client_connect_via_info(&info);
  if (wsi && !m_ended) {
    m_wsi = wsi;
    return true;
  }
  // Refused at once; the library may already have reported the error.
  fail(kCloseAbnormal);
  end();
  return false;
}

void WebSocketLink::closeConnection() {
  if (!m_wsi) return;
  // An open connection says goodbye with a close frame; one still being
  // made is dropped.
  if (m_opened) lws_callback_on_writable(m_wsi);
  else lws_set_timeout(m_wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

void WebSocketLink::requestWrite() {
  m_writeWanted.store(false);
  if (m_wsi && m_state.load() == kOpen && !queueEmpty()) lws_callback_on_writable(m_wsi);
}

void WebSocketLink::failHandshake() {
  JM_LOG_WARN("WebSocket handshake with %s:%d took over %d s; giving up", m_target.host.c_str(), m_target.port,
              websocketHandshakeSeconds());
  fail(kCloseAbnormal);
  if (m_wsi) lws_set_timeout(m_wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

int WebSocketLink::onCallback(lws* wsi, int reason, void* in, size_t length) {
  if (!m_wsi && !m_ended) m_wsi = wsi;
  switch (reason) {
  case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: onConnectionError(in); return 0;
  case LWS_CALLBACK_CLIENT_ESTABLISHED:
    if (m_closeRequested.load()) return -1;
    m_opened = true;
    if (moveState(kConnecting, kOpen)) {
      raise(WebSocketMessage::kOpened);
      lws_callback_on_writable(wsi);
    }
    return 0;
  case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
    return onPeerClose(static_cast<const unsigned char*>(in), length);
  case LWS_CALLBACK_CLOSED:
  case LWS_CALLBACK_CLIENT_CLOSED: onClosed(); return 0;
  case LWS_CALLBACK_WSI_DESTROY:
    // A connection the library gave up on while connecting still fails.
    if (m_state.load() == kConnecting) onClosed();
    end();
    return 0;
  case LWS_CALLBACK_CLIENT_RECEIVE: return onReceive(wsi, static_cast<const unsigned char*>(in), length);
  case LWS_CALLBACK_CLIENT_WRITEABLE: return onWriteable(wsi);
  default: return 0;
  }
}

void WebSocketLink::onConnectionError(const void* in) {
  JM_LOG_INFO("WebSocket connection error: %s", in ? static_cast<const char*>(in) : "");
  fail(kCloseAbnormal);
  raiseClose();
  end();
}

int WebSocketLink::onPeerClose(const unsigned char* in, size_t length) {
  // A close payload is empty or starts with a two-byte code.
  if (length == 1) {
    JM_LOG_WARN("WebSocket peer %s:%d sent a one-byte close payload; connection failed", m_target.host.c_str(),
                m_target.port);
    fail(kCloseProtocolError);
    return -1;
  }
  int code = in && length >= 2 ? (in[0] << 8 | in[1]) : kCloseNoCode;
  int none = 0;
  m_closeCode.compare_exchange_strong(none, code);
  return 0;
}

void WebSocketLink::onClosed() {
  if (libraryFault) {
    int code = libraryFault;
    libraryFault = 0;
    JM_LOG_WARN("WebSocket peer %s:%d %s; connection failed", m_target.host.c_str(), m_target.port,
                code == kCloseTooBig ? "announced a frame past any length" : "broke the framing rules");
    fail(code);
  }
  if (m_state.load() == kConnecting) fail(kCloseAbnormal);
  raiseClose();
  end();
}

// The connection is failed here: error and close are raised now, what
// still arrives is dropped, and the close frame with the code goes out at
// the next writeable callback, the library's one safe place to close.
int WebSocketLink::closeWith(lws* wsi, int code, const char* why) {
  m_pending.clear();
  m_pending.shrink_to_fit();
  m_failCode = code;
  m_failReason = why;
  fail(code);
  lws_callback_on_writable(wsi);
  return 0;
}

int WebSocketLink::onReceive(lws* wsi, const unsigned char* in, size_t length) {
  if (m_closeRequested.load() || m_failCode) return 0;
  if (!in) length = 0;
  bool binary = lws_frame_is_binary(wsi) != 0;
  // A frame header announces its whole length: one past the cap is refused
  // at its first bytes, not after the peer has sent (or failed to send) it.
  if (pastTheCap(m_pending.size(), lws_remaining_packet_payload(wsi), length)) return refuseOversize(wsi);
  if (length) m_pending.insert(m_pending.end(), in, in + length);
  m_pendingBinary = binary;
  if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0) return 0;
  if (!binary && !isWellFormedUtf8(m_pending.data(), m_pending.size())) {
    JM_LOG_WARN("WebSocket text message from %s:%d is not UTF-8; closing", m_target.host.c_str(), m_target.port);
    return closeWith(wsi, kCloseInvalidPayload, "invalid UTF-8");
  }
  auto data = std::make_unique<WebSocketData>();
  data->length = static_cast<int32_t>(m_pending.size());
  data->binary = binary;
  data->bytes = std::move(m_pending);
  if (!binary) data->bytes.push_back(0);
  m_pending = {};
  raise(WebSocketMessage::kReceived, std::move(data));
  return 0;
}

int WebSocketLink::refuseOversize(lws* wsi) {
  JM_LOG_ERROR("WebSocket::onSocketCallback message over %lld bytes; closing",
               static_cast<long long>(websocketMessageCap()));
  return closeWith(wsi, kCloseTooBig, "message too big");
}

// The library reports no frame header, only payload: a header announcing
// too much with nothing after it yet is seen here, between its events.
void WebSocketLink::checkAnnouncedLength() {
  if (!m_wsi || !m_opened || m_ended || m_failCode || m_closeRequested.load()) return;
  if (pastTheCap(m_pending.size(), lws_remaining_packet_payload(m_wsi), 0)) refuseOversize(m_wsi);
}

int WebSocketLink::onWriteable(lws* wsi) {
  if (m_closeRequested.load() || m_failCode) {
    int code = m_failCode ? m_failCode : kCloseNormal;
    lws_close_reason(wsi, static_cast<lws_close_status>(code),
                     reinterpret_cast<unsigned char*>(const_cast<char*>(m_failReason)), std::strlen(m_failReason));
    return -1;
  }
  // One write per callback: the library accepts a single frame each time.
  std::unique_ptr<WebSocketMessage> message = pop();
  if (message && message->data) {
    WebSocketData& data = *message->data;
    auto mode = data.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT;
    if (lws_write(wsi, data.bytes.data() + LWS_PRE, static_cast<size_t>(data.length), mode) < 0)
      JM_LOG_ERROR("WebSocket::onSocketCallback libwebsocket_write error! ");
  }
  if (!queueEmpty()) lws_callback_on_writable(wsi);
  return 0;
}

} // namespace zelo
