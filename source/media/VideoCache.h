#pragma once
// Puts a video's files on local disk before the player opens them: each
// URL is fetched whole through the file-resource manager, one download at
// a time per video (later URLs wait in a queue), and written once per
// process into the app cache folder. The map from URL to local file URL
// lives in memory and is shared by every video.
//
// A download that fails, answers no bytes or cannot be written clears the
// busy state, goes on with the queue and reports the URL to the error
// callback; nothing is entered in the map, so a later load tries again, but
// nothing retries by itself.
//
// Thread: script; resource completions arrive there too. The listeners
// hold a weak reference to the cache's token and do nothing once it is
// gone.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelo {

class JMFileRes;

class VideoCache {
public:
  using Callback = std::function<void()>;
  using ErrorCallback = std::function<void(const std::string& url)>;

  VideoCache() = default;
  ~VideoCache();
  VideoCache(const VideoCache&) = delete;
  VideoCache& operator=(const VideoCache&) = delete;

  // True when url has a local copy that still exists; an entry whose file
  // has gone is dropped.
  static bool isCached(const std::string& url);
  // "file://" + path of the local copy, empty when there is none.
  static std::string getLocalUrl(const std::string& url);
  // Forgets every cached URL (files stay).
  static void clearCachedUrls();

  void download(const std::string& url);
  // Drops the completion callback and the queue, and gives up the running
  // download: it stops unless another listener of its URL waits for it.
  void clearPending();
  // Called once, when a download completes with the queue empty.
  void setCallback(Callback callback) { m_callback = std::move(callback); }
  void setErrorCallback(ErrorCallback callback) { m_onError = std::move(callback); }
  bool busy() const { return m_busy; }

private:
  bool onResReady(JMFileRes* res, const std::weak_ptr<int>& token);
  bool onResError(JMFileRes* res, int code, const std::weak_ptr<int>& token);
  bool fail(const std::weak_ptr<int>& token);
  bool store(JMFileRes* res);
  void next();
  void giveUpCurrent();

  Callback m_callback;
  ErrorCallback m_onError;
  std::shared_ptr<int> m_token = std::make_shared<int>(1);
  std::deque<std::string> m_queue;
  std::string m_curUrl;
  // The running download's listener, 0 when none.
  uint64_t m_ticket = 0;
  bool m_busy = false;
};

} // namespace zelo
