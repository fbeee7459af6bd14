/*
 * Turns URLs into entries of a map from URL to local file that all videos share. download() starts
 * a fetch or queues the URL; the listener lands in onResReady() or onResError(), which clear the
 * busy state and go through store() or fail() to next(). next() starts the following fetch or,
 * with the queue empty, runs the completion callback. Either callback may destroy the cache, so no
 * member is touched after one runs unless the token still lives.
 */
#include "VideoCache.h"

#include <filesystem>

#include "JMAppCacheFile.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMFileUtil.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"

namespace zelo {

namespace {

const std::string kFileScheme = "file://";

// There is no lock, so every use of the map has to stay on the script thread.
std::map<std::string, std::string>& cachedUrls() {
  static std::map<std::string, std::string> urls;
  return urls;
}

} // namespace

bool VideoCache::isCached(const std::string& url) {
  auto found = cachedUrls().find(url);
  if (found == cachedUrls().end()) return false;
  std::error_code error;
  if (std::filesystem::exists(found->second.substr(kFileScheme.size()), error)) return true;
  cachedUrls().erase(found);
  return false;
}

std::string VideoCache::getLocalUrl(const std::string& url) {
  auto found = cachedUrls().find(url);
  return found == cachedUrls().end() ? std::string() : found->second;
}

void VideoCache::clearCachedUrls() { cachedUrls().clear(); }

// For a URL that is already cached this returns without running the callback, so a caller waiting
// for news has to ask isCached() first.
void VideoCache::download(const std::string& url) {
  if (isCached(url)) return;
  if (m_busy) {
    m_queue.push_back(url);
    return;
  }
  JMFileResManager* resources = currentFileResManager();
  if (!resources) return;
  m_busy = true;
  m_curUrl = url;
  JMFileRes* res = resources->getRes(url.c_str(), 0, 0);
  std::weak_ptr<int> token = m_token;
  m_ticket = res->listen(
      [this, token](JMResStateDispatcher* d) { onResReady(static_cast<JMFileRes*>(d), token); },
      [this, token](JMResStateDispatcher* d, int code) { onResError(static_cast<JMFileRes*>(d), code, token); });
}

bool VideoCache::onResReady(JMFileRes* res, const std::weak_ptr<int>& token) {
  if (token.expired()) return false;
  m_busy = false;
  m_ticket = 0;
  if (!store(res)) return fail(token);
  next();
  return true;
}

bool VideoCache::onResError(JMFileRes*, int code, const std::weak_ptr<int>& token) {
  if (token.expired()) return false;
  JM_LOG_WARN("VideoCache::onResError %s (%d)\n", m_curUrl.c_str(), code);
  m_busy = false;
  m_ticket = 0;
  fail(token);
  return true;
}

// The last URL asked for failed when the queue is empty: its completion
// would only load it again, so the callback goes instead of running.
bool VideoCache::fail(const std::weak_ptr<int>& token) {
  if (m_onError) m_onError(m_curUrl);
  if (token.expired()) return false;
  if (m_queue.empty()) m_callback = nullptr;
  next();
  return false;
}

// Writes the bytes of the current URL unless another video cached it first.
bool VideoCache::store(JMFileRes* res) {
  if (cachedUrls().count(m_curUrl)) return true;
  if (!res->data() || res->length() <= 0) {
    JM_LOG_WARN("VideoCache: %s has no bytes\n", m_curUrl.c_str());
    return false;
  }
  std::string path = appCacheFileFor(m_curUrl, "video");
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (!writeFileFromData(path.c_str(), res->data(), static_cast<size_t>(res->length()))) {
    JM_LOG_ERROR("VideoCache: cannot write %s\n", path.c_str());
    return false;
  }
  // Entered only after the whole file is written, so a failed write leaves no entry behind.
  cachedUrls()[m_curUrl] = kFileScheme + path;
  return true;
}

// The next queued download, or the completion callback once none is left.
void VideoCache::next() {
  while (!m_queue.empty()) {
    std::string url = m_queue.front();
    m_queue.pop_front();
    download(url);
    // Not busy means the URL needed no fetch or none could start, so the loop tries the next one.
    if (m_busy) return;
  }
  if (m_callback) {
    // Moved out first, so the callback runs once and may set a new one or destroy this cache while
    // it runs.
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    callback();
  }
}

void VideoCache::clearPending() {
  m_callback = nullptr;
  m_queue.clear();
  giveUpCurrent();
}

VideoCache::~VideoCache() { giveUpCurrent(); }

void VideoCache::giveUpCurrent() {
  if (!m_busy) return;
  m_busy = false;
  // The ticket names this cache's own listener, so it is zeroed only after the call.
  if (JMFileResManager* resources = currentFileResManager()) resources->giveUp(m_curUrl, m_ticket);
  m_ticket = 0;
  m_curUrl.clear();
}

} // namespace zelo
