/*
 * Turns a media URL into a path on disk. The checksum of the whole URL, query included, goes
 * before the file name and tells apart URLs that share a name.
 */
#include "JMAppCacheFile.h"

#include <cstdio>

#include "JMCacheChecksum.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"
#include "JMMorix.h"

namespace zelo {

std::string appCacheFileFor(const std::string& url, const char* fallbackFolder) {
  size_t slash = url.find_last_of("/\\");
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  // Without a '?' rfind gives npos, and the whole name stays.
  name = name.substr(0, name.rfind('?'));
  char prefix[16];
  snprintf(prefix, sizeof prefix, "%x_", crc32String(url.c_str()));
  std::string dir;
  JMFileResManager* resources = currentFileResManager();
  if (auto cache = resources ? resources->currentCache() : nullptr) dir = cache->getAppPath();
  if (dir.empty() && JMMorix::getInstance())
    dir = JMMorix::getInstance()->appCachePath() + "/" + fallbackFolder;
  return dir + "/" + prefix + name;
}

} // namespace zelo
