/*
 * Moves the native side to a new page URL: the address is resolved and parsed first, and the
 * shared download and key settings change only once that has succeeded.
 */
#include "JMPageChange.h"

#include "JMDownloadMgr.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"
#include "JMMorix.h"
#include "JMResourceScrambler.h"
#include "JMUrl.h"

namespace zelo {

namespace {

// "127.0.0.1:8080" keeps its cookies in "127.0.0.1.8080_curlcookie.txt".
std::string cookieFileFor(const std::string& storagePath, const std::string& host) {
  std::string name = host;
  // Only the first colon is replaced, and a leading one stays.
  size_t colon = name.find(':');
  if (colon != std::string::npos && colon > 0) name[colon] = '.';
  return storagePath + name + "_curlcookie.txt";
}

} // namespace

std::string changePageUrl(const std::string& current, const std::string& text) {
  JMUrl page;
  if (!current.empty()) page.parse(current.c_str());
  std::string resolved = page.resolve(text.c_str());
  JMUrl next;
  // Returning before the first setting changes keeps the old page's rules, key and cookie file
  // intact.
  if (resolved.empty() || !next.parse(resolved.c_str())) return {};

  JMFileResManager* manager = currentFileResManager();
  JMDownloadMgr* downloads = manager ? manager->downloads() : nullptr;
  if (downloads) downloads->clearSiteRules();
  // The key changes even when there is no download manager.
  setResourceKey(next.host.c_str());
  JMMorix* morix = JMMorix::getInstance();
  if (downloads && morix && !morix->storagePath().empty())
    downloads->setCookieFile(cookieFileFor(morix->storagePath(), next.host).c_str());
  return resolved;
}

} // namespace zelo
