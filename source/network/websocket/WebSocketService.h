#pragma once
// The one service thread and library context that every WebSocket client
// shares. Clients hand it work as posted tasks (start a connection, write,
// close); the thread wakes for them through lws_cancel_service, the only
// library call made from other threads. It owns a reference to each live
// connection (WebSocketLink) until the library is done with it, and sweeps
// connections still in their handshake for the handshake time-out. The sweep
// is posted by a ticker thread: the library's own timers do not wake its
// service wait for a connection whose server stays silent.
// Thread: post() and start() from any thread; the rest on the service
// thread. Made on first use, stopped at process exit.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct lws;
struct lws_context;
struct lws_vhost;
struct lws_protocols;

namespace zelo {

class WebSocketLink;

class WebSocketService {
public:
  static WebSocketService& instance();
  ~WebSocketService();
  WebSocketService(const WebSocketService&) = delete;
  WebSocketService& operator=(const WebSocketService&) = delete;

  // Thread: any. Connects the link on the service thread.
  void start(std::shared_ptr<WebSocketLink> link);
  // Thread: any. Runs the task on the service thread soon.
  void post(std::function<void()> task);

  // Thread: service.
  int onCallback(lws* wsi, int reason, void* in, size_t length);

private:
  WebSocketService();
  void run();
  bool createContext();
  void destroyContext();
  lws_vhost* vhostFor(bool tls);
  void runPosted();
  void connect(const std::shared_ptr<WebSocketLink>& link);
  // Between the library's events: a frame header it took that announces
  // too much fails its connection at once, payload or not.
  void checkAnnouncedLengths();
  void scheduleSweep();
  void sweep();
  void tick();

  std::mutex m_lock;  // guards m_posted, m_context and m_stop for other threads
  std::deque<std::function<void()>> m_posted;
  lws_context* m_context = nullptr;
  bool m_stop = false;
  // Service thread only.
  std::vector<lws_protocols> m_protocols;
  std::map<std::string, lws_vhost*> m_vhosts;
  std::unordered_map<WebSocketLink*, std::shared_ptr<WebSocketLink>> m_links;
  std::atomic<bool> m_sweepWanted{false};
  std::condition_variable m_tickerWake;  // with m_lock, at m_stop
  std::thread m_thread;
  std::thread m_ticker;
};

} // namespace zelo
