#include "WebSocket.h"

#include <cstring>
#include <filesystem>
#include <limits>

#include <libwebsockets.h>

#include "JMAssetPath.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMLog.h"
#include "JSMorixConfig.h"
#include "Uri.h"
#include "WebSocketCallbackWrapper.h"
#include "WebSocketServiceThread.h"
#include "WebSocketSettings.h"

namespace zelo {
namespace {

constexpr size_t kReceiveBufferSize = 65536;
constexpr const char* kCaFile = "ca/cacert.pem";

int libraryCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  return WebSocketCallbackWrapper::onSocketCallback(wsi, static_cast<int>(reason), user, in, len);
}

void libraryLog(int, const char* line) {
  std::string text(line ? line : "");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  JM_LOG_INFO("libwebsockets: %s", text.c_str());
}

void routeLibraryLogOnce() {
  static std::once_flag once;
  std::call_once(once, [] { lws_set_log_level(LLL_ERR, libraryLog); });
}

bool caFileExists(const std::string& fullPath) {
  if (JMFileSource* source = packagedFileSource()) return source->isFileExist(kCaFile);
  std::error_code ec;
  return std::filesystem::is_regular_file(fullPath, ec);
}

} // namespace

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
  close();
  m_serviceThread.reset();
}

bool WebSocket::init(Delegate* delegate, const std::string& url,
                     const std::vector<std::string>* protocols) {
  routeLibraryLogOnce();
  m_delegate = delegate;
  Uri uri = parseUri(url);
  m_path = uri.resource.empty() ? "/" : uri.resource;
  m_host = uri.hostName;
  m_port = uri.port != 0 ? uri.port : (uri.secure ? 443 : 80);
  // The Origin header names the host only: user and password stay private.
  m_origin = uri.host + (uri.port != 0 ? ":" + std::to_string(uri.port) : "");
  m_tlsFlags = uri.secure ? LCCSCF_USE_SSL : 0;
  JM_LOG_INFO("WebSocket::init m_host: %s, m_port: %d, m_path: %s", m_host.c_str(), m_port,
              m_path.c_str());
  buildProtocols(protocols);
  m_serviceThread = std::make_unique<WebSocketServiceThread>(this);
  m_serviceThread->start();
  return true;
}

void WebSocket::buildProtocols(const std::vector<std::string>* names) {
  if (names && !names->empty())
    m_protocolNames = *names;
  else
    m_protocolNames = {"default-protocol"};
  m_protocols.clear();
  for (const std::string& name : m_protocolNames) {
    lws_protocols entry{};
    entry.name = name.c_str();
    entry.callback = libraryCallback;
    entry.rx_buffer_size = kReceiveBufferSize;
    m_protocols.push_back(entry);
  }
  m_protocols.push_back(lws_protocols{});
}

void WebSocket::send(const std::string& text) {
  queueOutgoing(WebSocketMessage::kOutgoingText, text.data(), text.size());
}

void WebSocket::send(const unsigned char* data, uint32_t length) {
  queueOutgoing(WebSocketMessage::kOutgoingBinary, data, length);
}

void WebSocket::queueOutgoing(WebSocketMessage::Kind kind, const void* bytes, size_t length) {
  int32_t state = m_state.load();
  if (!m_serviceThread || state == kClosing || state == kClosed) return;
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - LWS_PRE) {
    JM_LOG_ERROR("WebSocket::send message of %zu bytes is too long", length);
    return;
  }
  auto data = std::make_unique<WebSocketData>();
  // Room for the frame header in front, so the write needs no copy.
  data->bytes.resize(LWS_PRE + length);
  if (length) std::memcpy(data->bytes.data() + LWS_PRE, bytes, length);
  data->length = static_cast<int32_t>(length);
  data->binary = kind == WebSocketMessage::kOutgoingBinary;
  auto message = std::make_unique<WebSocketMessage>();
  message->kind = kind;
  message->data = std::move(data);
  size_t limit = state == kConnecting ? static_cast<size_t>(websocketPendingLimit())
                                      : std::numeric_limits<size_t>::max();
  if (!m_serviceThread->push(std::move(message), limit)) {
    JM_LOG_WARN("WebSocket::send %d messages already wait for the connection; message dropped",
                websocketPendingLimit());
    return;
  }
  wakeService(false);
}

void WebSocket::wakeService(bool always) {
  std::lock_guard<std::mutex> lock(m_contextLock);
  if (!m_context) return;
  if (always || !m_wakePending.exchange(true)) lws_cancel_service(m_context);
}

void WebSocket::close() {
  int32_t state = m_state.load();
  if (state == kClosing || state == kClosed) return;
  JM_LOG_INFO("websocket connection closed by client");
  m_state.store(kClosed);
  m_closeRequested.store(true);
  if (m_serviceThread) {
    wakeService(true);
    m_serviceThread->join();
  }
  raiseEvent(WebSocketMessage::kClosed);
}

void WebSocket::setDelegate(Delegate* delegate) {
  if (!m_serviceThread) {
    m_delegate = delegate;
    return;
  }
  std::lock_guard<std::mutex> lock(m_serviceThread->eventLock());
  m_delegate = delegate;
}

bool WebSocket::moveState(int32_t from, int32_t to) {
  return m_state.compare_exchange_strong(from, to);
}

void WebSocket::raiseEvent(WebSocketMessage::Kind kind, std::unique_ptr<WebSocketData> data) {
  WebSocketMessage message;
  message.kind = kind;
  message.data = std::move(data);
  if (!m_serviceThread) {
    deliverEvent(message);
    return;
  }
  std::lock_guard<std::mutex> lock(m_serviceThread->eventLock());
  deliverEvent(message);
}

void WebSocket::raiseError() { raiseEvent(WebSocketMessage::kError); }

void WebSocket::raiseClose() {
  if (m_closeRaised) return;
  m_closeRaised = true;
  raiseEvent(WebSocketMessage::kClosed);
}

void WebSocket::deliverEvent(WebSocketMessage& message) {
  if (!m_delegate) return;
  static const int kErrorCode = 1;
  switch (message.kind) {
  case WebSocketMessage::kOpened: m_delegate->onOpen(this); break;
  case WebSocketMessage::kReceived: m_delegate->onMessage(this, *message.data); break;
  case WebSocketMessage::kError: m_delegate->onError(this, &kErrorCode); break;
  case WebSocketMessage::kClosed: m_delegate->onClose(this); break;
  default: break;
  }
}

// ---------------------------------------------------------------------------
// Service thread

lws_context_creation_info WebSocket::creationInfo() {
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = m_protocols.data();
  info.gid = -1;
  info.uid = -1;
  info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  info.user = this;
  return info;
}

void WebSocket::threadStart() {
  lws_context_creation_info info = creationInfo();
  // The library sizes its descriptor table from the process limit otherwise;
  // one client needs a handful.
  info.fd_limit_per_thread = 32;
  lws_context* context = lws_create_context(&info);
  if (!context) {
    JM_LOG_ERROR("WebSocket::threadStart can not create the library context");
    m_state.store(kClosing);
    raiseError();
    raiseClose();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    m_context = context;
  }
  lws_vhost* vhost = createVhost();
  if (!vhost) {
    JM_LOG_ERROR("WebSocket::threadStart can not create the library vhost");
    if (moveState(kConnecting, kClosing)) raiseError();
    return;
  }
  if (!m_closeRequested.load()) connect(vhost);
}

lws_vhost* WebSocket::createVhost() {
  std::string caPath = resourceRootPath() + kCaFile;
  bool hasCa = caFileExists(caPath);
  lws_context_creation_info info = creationInfo();
  if (hasCa) info.client_ssl_ca_filepath = caPath.c_str();
  if (m_tlsFlags && hasCa) JM_LOG_INFO("find ca file in [%s]", caPath.c_str());
  if (m_tlsFlags && !hasCa) JM_LOG_INFO("can not find ca file in [%s]", caPath.c_str());
  lws_vhost* vhost = lws_create_vhost(m_context, &info);
  std::string proxy = JMScriptSettings::websocketProxy();
  if (vhost && !proxy.empty() && lws_set_proxy(vhost, proxy.c_str()) != 0)
    JM_LOG_ERROR("WebSocket::threadStart proxy not usable: %s", maskUrlCredentials(proxy).c_str());
  return vhost;
}

void WebSocket::connect(lws_vhost* vhost) {
  lws_client_connect_info info{};
  info.context = m_context;
  info.vhost = vhost;
  info.address = m_host.c_str();
  info.port = m_port;
  info.ssl_connection = m_tlsFlags;
  info.path = m_path.c_str();
  info.host = m_host.c_str();
  info.origin = m_origin.c_str();
  info.ietf_version_or_minus_one = -1;
  info.pwsi = &m_wsi;
  lws* wsi = lws_client_connect_via_info(&info);
  if (!wsi && moveState(kConnecting, kClosing)) raiseError();
}

bool WebSocket::threadStep() {
  int32_t state = m_state.load();
  if (state == kClosing || state == kClosed || m_closeRequested.load()) return true;
  lws_context* context;
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    context = m_context;
  }
  if (!context) return true;
  lws_service(context, 0);
  return false;
}

void WebSocket::threadEnd() {
  destroyContext();
  // A failed connection always ends with a close, even when the library
  // raised no callback for it while the context went away.
  if (m_state.load() == kClosing) raiseClose();
}

void WebSocket::destroyContext() {
  lws_context* context;
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    context = m_context;
    m_context = nullptr;
  }
  if (context) lws_context_destroy(context);
  m_wsi = nullptr;
}

// ---------------------------------------------------------------------------
// Library callbacks (service thread)

int WebSocket::onSocketCallback(lws* wsi, int reason, void* in, size_t length) {
  switch (reason) {
  case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: onConnectionError(in); break;
  case LWS_CALLBACK_CLIENT_ESTABLISHED:
    if (moveState(kConnecting, kOpen)) {
      raiseEvent(WebSocketMessage::kOpened);
      lws_callback_on_writable(wsi);
    }
    break;
  case LWS_CALLBACK_CLOSED:
  case LWS_CALLBACK_CLIENT_CLOSED: onClosed(); break;
  case LWS_CALLBACK_CLIENT_RECEIVE:
    return onReceive(wsi, static_cast<const unsigned char*>(in), length);
  case LWS_CALLBACK_CLIENT_WRITEABLE: onWriteable(wsi); break;
  case LWS_CALLBACK_PROTOCOL_DESTROY: onProtocolDestroy(); break;
  case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
    m_wakePending.store(false);
    if (m_wsi && m_state.load() == kOpen && !m_serviceThread->empty())
      lws_callback_on_writable(m_wsi);
    break;
  default: break;
  }
  return 0;
}

void WebSocket::onConnectionError(const void* in) {
  JM_LOG_INFO("WebSocket connection error: %s", in ? static_cast<const char*>(in) : "");
  m_wsi = nullptr;
  if (moveState(kConnecting, kClosing) || moveState(kOpen, kClosing)) raiseError();
}

void WebSocket::onClosed() {
  m_wsi = nullptr;
  m_serviceThread->setStop();
  int32_t state = m_state.load();
  if (state == kClosed) return;
  m_state.store(kClosed);
  raiseClose();
}

void WebSocket::onProtocolDestroy() {
  if (moveState(kConnecting, kClosing)) {
    raiseError();
    return;
  }
  if (m_state.load() == kClosing) raiseClose();
}

int WebSocket::onReceive(lws* wsi, const unsigned char* in, size_t length) {
  if (!in) length = 0;
  bool binary = lws_frame_is_binary(wsi) != 0;
  if (!m_pending.empty() && binary != m_pendingBinary)
    JM_LOG_ERROR("warn:difference frame type\xA3\xA1");
  if (static_cast<int64_t>(m_pending.size() + length) > websocketMessageCap()) {
    JM_LOG_ERROR("WebSocket::onSocketCallback message over %lld bytes; closing",
                 static_cast<long long>(websocketMessageCap()));
    m_pending.clear();
    m_pending.shrink_to_fit();
    if (moveState(kOpen, kClosing)) raiseError();
    static const char kWhy[] = "message too big";
    lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE,
                     reinterpret_cast<unsigned char*>(const_cast<char*>(kWhy)), sizeof kWhy - 1);
    return -1;
  }
  if (length) m_pending.insert(m_pending.end(), in, in + length);
  m_pendingBinary = binary;
  if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0) return 0;
  auto data = std::make_unique<WebSocketData>();
  data->length = static_cast<int32_t>(m_pending.size());
  data->binary = binary;
  data->bytes = std::move(m_pending);
  if (!binary) data->bytes.push_back(0);
  m_pending = {};
  raiseEvent(WebSocketMessage::kReceived, std::move(data));
  return 0;
}

void WebSocket::onWriteable(lws* wsi) {
  // One write per callback: the library accepts a single frame each time.
  std::unique_ptr<WebSocketMessage> message = m_serviceThread->pop();
  if (message && message->data) {
    WebSocketData& data = *message->data;
    auto mode = data.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT;
    int written = lws_write(wsi, data.bytes.data() + LWS_PRE, static_cast<size_t>(data.length), mode);
    if (written < 0)
      JM_LOG_ERROR("WebSocket::onSocketCallback libwebsocket_write error! ");
  }
  if (!m_serviceThread->empty()) lws_callback_on_writable(wsi);
}

} // namespace zelo
