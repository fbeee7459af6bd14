#include "WebSocketService.h"

#include <chrono>
#include <cstring>
#include <filesystem>

#include <libwebsockets.h>
#include <openssl/ssl.h>

#include "JMAssetPath.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMLog.h"
#include "JSMorixConfig.h"
#include "WebSocketLink.h"

namespace zelo {
namespace {

constexpr size_t kReceiveBufferSize = 65536;
constexpr const char* kCaFile = "ca/cacert.pem";
constexpr auto kSweepInterval = std::chrono::milliseconds(200);
constexpr unsigned kLibraryTimeoutSeconds = 24 * 3600;
// Descriptors the context keeps room for; every client shares them.
constexpr unsigned kDescriptorLimit = 4096;

int libraryCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
  if (reason == LWS_CALLBACK_GET_THREAD_ID)
    return static_cast<int>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  if (!wsi) return 0;
  auto* service = static_cast<WebSocketService*>(lws_context_user(lws_get_context(wsi)));
  return service ? service->onCallback(wsi, static_cast<int>(reason), in, length) : 0;
}

// The library fails a connection whose peer broke the framing rules (bits,
// opcodes, control frame lengths) without a callback saying so; its
// information line naming the fault, written on the service thread just
// before it drops the connection, is the only sign.
bool namesProtocolFault(const char* line) {
  for (const char* fault : {"illegal rsv bits", "illegal opcode", "bad opc", "Control frame", "client rx illegal"})
    if (std::strstr(line, fault)) return true;
  return false;
}

void libraryLog(int level, const char* line) {
  if (!line) return;
  if (level == LLL_INFO) {
    if (namesProtocolFault(line)) WebSocketLink::noteProtocolFault();
    return;
  }
  // A 64-bit length with its top bit set is refused the same way.
  if (level == LLL_WARN) {
    if (std::strstr(line, "b63 of length")) WebSocketLink::noteOversizeFrame();
    return;
  }
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  JM_LOG_INFO("libwebsockets: %s", text.c_str());
}

bool caFileExists(const std::string& fullPath) {
  if (JMFileSource* source = packagedFileSource()) return source->isFileExist(kCaFile);
  std::error_code ec;
  return std::filesystem::is_regular_file(fullPath, ec);
}

} // namespace

WebSocketService& WebSocketService::instance() {
  static WebSocketService service;
  return service;
}

WebSocketService::WebSocketService() {
  // The library's own exit-time clean-up is registered now, before this
  // object's destruction is: at exit the service thread stops first, so it
  // never runs on a cleaned-up library.
  OPENSSL_init_ssl(0, nullptr);
  lws_set_log_level(LLL_ERR | LLL_WARN | LLL_INFO, libraryLog);
  lws_protocols entry{};
  entry.name = "default-protocol";
  entry.callback = libraryCallback;
  entry.rx_buffer_size = kReceiveBufferSize;
  m_protocols = {entry, lws_protocols{}};
  m_thread = std::thread([this] { run(); });
  m_ticker = std::thread([this] { tick(); });
}

WebSocketService::~WebSocketService() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
    if (m_context) lws_cancel_service(m_context);
  }
  m_tickerWake.notify_all();
  if (m_ticker.joinable()) m_ticker.join();
  if (m_thread.joinable()) m_thread.join();
}

void WebSocketService::start(std::shared_ptr<WebSocketLink> link) {
  post([this, link = std::move(link)] { connect(link); });
}

void WebSocketService::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_posted.push_back(std::move(task));
  if (m_context) lws_cancel_service(m_context);
}

// ---------------------------------------------------------------------------
// Service thread

void WebSocketService::run() {
  // The library hands wake-ups only to the protocols of existing vhosts:
  // one must exist before the first post can be seen.
  bool made = createContext() && vhostFor(false);
  runPosted();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_stop) break;
    }
    if (made) {
      WebSocketLink::forgetProtocolFault();
      lws_service(m_context, 0);
      checkAnnouncedLengths();
    } else {
      // Without a context every start fails at once; wait for the next post.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      runPosted();
    }
  }
  destroyContext();
}

bool WebSocketService::createContext() {
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = m_protocols.data();
  info.gid = -1;
  info.uid = -1;
  info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  info.user = this;
  info.fd_limit_per_thread = kDescriptorLimit;
  // The library's own time-out would drop a silent handshake after a few
  // seconds without telling the client; the handshake time-out is this
  // service's.
  info.timeout_secs = kLibraryTimeoutSeconds;
  lws_context* context = lws_create_context(&info);
  if (!context) {
    JM_LOG_ERROR("WebSocketService can not create the library context");
    return false;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  m_context = context;
  return true;
}

void WebSocketService::destroyContext() {
  // Clients still attached hear nothing more: the process is ending.
  for (auto& [key, link] : m_links) link->forgetConnection();
  m_links.clear();
  lws_context* context;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    context = m_context;
    m_context = nullptr;
  }
  if (context) lws_context_destroy(context);
  m_vhosts.clear();
}

// One vhost for each set of authorities and proxy, made when first needed:
// the resource root and the script's proxy may change while sockets live.
lws_vhost* WebSocketService::vhostFor(bool tls) {
  std::string caPath = resourceRootPath() + kCaFile;
  bool hasCa = caFileExists(caPath);
  if (tls && hasCa) JM_LOG_INFO("find ca file in [%s]", caPath.c_str());
  if (tls && !hasCa) JM_LOG_INFO("can not find ca file in [%s]", caPath.c_str());
  std::string proxy = JMScriptSettings::websocketProxy();
  std::string key = (hasCa ? caPath : std::string()) + '\n' + proxy;
  auto found = m_vhosts.find(key);
  if (found != m_vhosts.end()) return found->second;
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = m_protocols.data();
  info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  std::string name = "client-" + std::to_string(m_vhosts.size());
  info.vhost_name = name.c_str();
  if (hasCa) info.client_ssl_ca_filepath = caPath.c_str();
  lws_vhost* vhost = lws_create_vhost(m_context, &info);
  if (!vhost) {
    JM_LOG_ERROR("WebSocketService can not create the library vhost");
    return nullptr;
  }
  if (!proxy.empty() && lws_set_proxy(vhost, proxy.c_str()) != 0)
    JM_LOG_ERROR("WebSocket::threadStart proxy not usable: %s", maskUrlCredentials(proxy).c_str());
  m_vhosts[key] = vhost;
  return vhost;
}

void WebSocketService::runPosted() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    tasks.swap(m_posted);
  }
  for (auto& task : tasks) task();
}

void WebSocketService::connect(const std::shared_ptr<WebSocketLink>& link) {
  lws_vhost* vhost = m_context ? vhostFor(link->target().tlsFlags != 0) : nullptr;
  m_links[link.get()] = link;
  if (!link->connect(m_context, vhost) || link->ended()) {
    m_links.erase(link.get());
    return;
  }
  scheduleSweep();
}

void WebSocketService::checkAnnouncedLengths() {
  for (auto& [key, link] : m_links) link->checkAnnouncedLength();
}

void WebSocketService::scheduleSweep() { m_sweepWanted.store(true); }

// Thread: the ticker.
void WebSocketService::tick() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_tickerWake.wait_for(lock, kSweepInterval, [this] { return m_stop; })) {
    if (!m_sweepWanted.exchange(false)) continue;
    m_posted.push_back([this] { sweep(); });
    if (m_context) lws_cancel_service(m_context);
  }
}

void WebSocketService::sweep() {
  auto now = WebSocketLink::Clock::now();
  bool waiting = false;
  std::vector<std::shared_ptr<WebSocketLink>> expired;
  for (auto& [key, link] : m_links) {
    if (link->handshakeExpired(now)) expired.push_back(link);
    else if (link->connecting()) waiting = true;
  }
  // Raised outside the loop: a client's event may post more work.
  for (auto& link : expired) link->failHandshake();
  if (waiting) scheduleSweep();
}

int WebSocketService::onCallback(lws* wsi, int reason, void* in, size_t length) {
  if (reason == LWS_CALLBACK_EVENT_WAIT_CANCELLED) {
    runPosted();
    return 0;
  }
  auto* key = static_cast<WebSocketLink*>(lws_get_opaque_user_data(wsi));
  if (!key) return 0;
  auto found = m_links.find(key);
  if (found == m_links.end()) return 0;
  std::shared_ptr<WebSocketLink> link = found->second;
  int answer = link->onCallback(wsi, reason, in, length);
  if (link->ended()) m_links.erase(key);
  return answer;
}

} // namespace zelo
