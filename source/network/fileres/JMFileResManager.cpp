/*
 * Finds file resources by the exact URL text, creating one on the first request and handing back
 * the same object afterwards. The lock guards the map and the cache pointer, but is released
 * before a resource loads, gives up or is destroyed, so code run by those steps can enter the
 * manager again.
 */
#include "JMFileResManager.h"

#include "JMFileRes.h"
#include "JSMorixConfig.h"

#include <algorithm>

namespace zelo {

JMFileResManager::JMFileResManager(JMDownloadMgr* downloads, IMorixThreadCmdMgr* target)
    : m_target(target), m_downloads(downloads) {}

JMFileResManager::~JMFileResManager() { clear(); }

// A null url shares the slot of the empty string. The time-outs are set before load, so a first
// load already finds them, and a resource that exists is returned without loading again.
JMFileRes* JMFileResManager::getRes(const char* url, int connTimeout, int optTimeout) {
  std::string key = url ? url : "";
  JMFileRes* res = nullptr;
  bool created = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto& slot = m_resources[key];
    if (!slot) {
      slot = std::make_unique<JMFileRes>(m_downloads, this);
      created = true;
    }
    res = slot.get();
  }
  res->setTimeouts(connTimeout, optTimeout);
  // Outside the lock: the load may call the script's translate function,
  // which may ask for another resource.
  if (created) res->load(url);
  return res;
}

void JMFileResManager::giveUp(const std::string& url, uint64_t ticket) {
  JMFileRes* res = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_resources.find(url);
    if (found != m_resources.end()) res = found->second.get();
  }
  if (res) res->giveUp(ticket);
}

// The swap empties the map under the lock, and the resources are destroyed when "going" leaves
// scope, after the lock has been released.
void JMFileResManager::clear() {
  std::map<std::string, std::unique_ptr<JMFileRes>> going;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    going.swap(m_resources);
  }
}

size_t JMFileResManager::resourceCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_resources.size();
}

void JMFileResManager::setCurrentCache(std::shared_ptr<JMServerFileCache> cache) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_cache = std::move(cache);
}

std::shared_ptr<JMServerFileCache> JMFileResManager::currentCache() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_cache;
}

// Until setUrlIgnoreCase is called, the script setting is read anew on each call.
bool JMFileResManager::urlIgnoreCase() const {
  if (m_urlIgnoreCase >= 0) return m_urlIgnoreCase == 1;
  return JMScriptSettings::urlIgnoreCase();
}

bool JMFileResManager::isStoredExtension(const std::string& url) const {
  // "res/snd.wav?x=1" is a ".wav" like "res/snd.wav".
  const std::string path = url.substr(0, url.find('?'));
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has its dot at 1 and its slash at
  // 3, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(m_extensions.begin(), m_extensions.end(), extension) != m_extensions.end();
}

} // namespace zelo
