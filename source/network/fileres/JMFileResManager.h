#pragma once
// One file resource per URL for the life of a page, and the app cache every
// load consults. Owned by the runtime object.
//
// Threads: getRes, clear and the cache replacement run on the script
// thread; download threads read the current cache (under the cache lock)
// only through the shared pointer a download captured when it started, so
// replacing the cache never frees one still being stored into.
#include "JMServerFileCache.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class IMorixThreadCmdMgr;
class JMDownloadMgr;
class JMFileRes;

class JMFileResManager {
public:
  // target may be null: completions then run where they arrive.
  JMFileResManager(JMDownloadMgr* downloads, IMorixThreadCmdMgr* target);
  ~JMFileResManager();
  JMFileResManager(const JMFileResManager&) = delete;
  JMFileResManager& operator=(const JMFileResManager&) = delete;

  // Thread: script. Never null; the resource stays the manager's. Time-outs
  // above 0 replace the resource's.
  JMFileRes* getRes(const char* url, int connTimeout, int optTimeout);
  // Thread: script. The listener of url's resource that holds ticket gives
  // up (see JMFileRes::listen); nothing once the resource has gone.
  void giveUp(const std::string& url, uint64_t ticket);
  // Thread: script. Destroys every resource; their completions do nothing.
  void clear();
  size_t resourceCount() const;

  // Thread: script. The cache "AppCache" made current.
  void setCurrentCache(std::shared_ptr<JMServerFileCache> cache);
  // Thread: any.
  std::shared_ptr<JMServerFileCache> currentCache() const;

  // Thread: script.
  bool urlIgnoreCase() const;
  void setUrlIgnoreCase(bool ignore) { m_urlIgnoreCase = ignore ? 1 : 0; }
  // Downloads of these types are stored even without a checksum.
  bool isStoredExtension(const std::string& url) const;

  IMorixThreadCmdMgr* commandTarget() const { return m_target; }
  JMDownloadMgr* downloads() const { return m_downloads; }

private:
  std::shared_ptr<JMServerFileCache> m_cache;
  int m_urlIgnoreCase = -1; // -1: as "morixConfig" says
  mutable std::mutex m_lock;
  std::vector<std::string> m_extensions{".png", ".jpg", ".wav", ".ogg"};
  IMorixThreadCmdMgr* m_target = nullptr;
  JMDownloadMgr* m_downloads = nullptr;
  std::map<std::string, std::unique_ptr<JMFileRes>> m_resources;
};

} // namespace zelo
