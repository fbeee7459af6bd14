/*
 * Rewrites request URLs by the rules of the current site and unmasks downloaded bytes.
 * makeFinalUrl first swaps the extension and replaces a folder, then adds the query tail. The
 * setters and the readers meet only at m_mutex, which is not recursive, so makeFinalUrl must not
 * hold it while calling its two helpers. Unmasking has a table of its own that outlives a change
 * of site rules.
 */
#include "JMDownloadUrlRules.h"

#include "JMLog.h"
#include "JMUrlCoding.h"

#include <algorithm>
#include <random>

namespace zelo {

namespace {

// Leading and trailing '\' become '/', and both ends get a '/'.
std::string slashBothEnds(std::string text) {
  // "img" becomes "/img/", and an empty text or a single backslash becomes "/". After the insert
  // the text is never empty, so back() is valid.
  if (!text.empty() && text.front() == '\\') text.front() = '/';
  if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
  if (text.size() > 1 && text.back() == '\\') text.back() = '/';
  if (text.back() != '/') text.push_back('/');
  return text;
}

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int randomTail() {
  // One generator for each thread, so drawing a number needs no lock.
  thread_local std::minstd_rand generator{std::random_device{}()};
  return static_cast<int>(generator() & 0x7FFFFFFF);
}

} // namespace

void JMDownloadUrlRules::setFinalReplacePath(const char* path, const char* with) {
  std::string replacePath = path ? path : "";
  std::string replaceWith = with ? with : "";
  // An empty path turns the replacement off and is stored empty. With a path set, an empty
  // replacement becomes "/", which removes the folder: "/a/img/b" turns into "/a/b" for "img".
  if (!replacePath.empty()) {
    replacePath = slashBothEnds(replacePath);
    replaceWith = slashBothEnds(replaceWith);
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replacePath = replacePath;
    m_replaceWith = replaceWith;
  }
  JM_LOG_INFO("setFinalReplacePath:%s,%s", replacePath.c_str(), replaceWith.c_str());
}

void JMDownloadUrlRules::setDownloadTail(int mode, const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A mode outside 0 to 2 counts as 1, the random tail. Mode 2 without a text also falls back to
  // 1.
  m_tailMode = (mode >= 0 && mode <= 2) ? mode : 1;
  if (m_tailMode == 2) {
    if (text) m_tailText = text;
    else m_tailMode = 1;
  }
}

void JMDownloadUrlRules::clearReplaceExt() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replaceExts.clear();
}

void JMDownloadUrlRules::setDownloadUnmask(const char* ext, int mask, int length) {
  if (!ext) return;
  std::string key = lowerAscii(ext);
  std::lock_guard<std::mutex> lock(m_mutex);
  // A mask of 0 would change no byte, so it removes the entry instead of storing it.
  if (mask != 0) m_unmaskMap[key] = {mask, length};
  else m_unmaskMap.erase(key);
}

void JMDownloadUrlRules::resetDownloadUnmask() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_unmaskMap.clear();
}

void JMDownloadUrlRules::clearSiteRules() {
  // Also drops the extension swaps, but leaves m_unmaskMap, which only resetDownloadUnmask
  // empties.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replacePath.clear();
  m_replaceWith.clear();
  m_tailMode = 0;
  m_tailText.clear();
  m_replaceExts.clear();
}

int JMDownloadUrlRules::tailMode() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tailMode;
}

std::string JMDownloadUrlRules::replacePath() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_replacePath;
}

std::string JMDownloadUrlRules::replaceWith() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_replaceWith;
}

std::string JMDownloadUrlRules::makeFinalUrl(const std::string& url) const {
  std::string result = applyPathRules(url);
  // The '?' is looked for in the rewritten URL, so the tail joins with '&' when a query is already
  // there.
  return result + tail(result.find('?') != std::string::npos);
}

// Called with the mutex free; takes it once for the rules it reads.
std::string JMDownloadUrlRules::applyPathRules(const std::string& url) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_replaceExts.empty() && m_replacePath.empty()) return url;
  size_t queryAt = std::min(url.find('?'), url.size());
  std::string query = url.substr(queryAt);
  size_t dot = std::string::npos;
  // Walks back from the query to the last separator and keeps the leftmost dot of the file name,
  // so "a/b.tar.gz?v=1" has the extension "tar.gz". The condition tests i before lowering it, so
  // an empty URL does not wrap the index.
  for (size_t i = queryAt; i-- > 1;) {
    char c = url[i];
    if (c == '/' || c == ':' || c == '\\') break;
    if (c == '.') dot = i;
  }
  // A dot with nothing after it is no extension and stays in the stem.
  bool hasExt = dot != std::string::npos && dot + 1 < queryAt;
  std::string stem = url.substr(0, hasExt ? dot : queryAt);
  std::string ext = hasExt ? url.substr(dot + 1, queryAt - dot - 1) : std::string();
  for (const auto& swap : m_replaceExts)
    if (hasExt && ext == swap.first) {
      ext = swap.second;
      // The first match ends the search, so a swapped extension is not swapped again.
      break;
    }
  if (m_replacePath.size() >= 3) {
    size_t at = stem.find(m_replacePath);
    if (at != std::string::npos) stem.replace(at, m_replacePath.size(), m_replaceWith);
  }
  return stem + (hasExt ? "." + ext : std::string()) + query;
}

std::string JMDownloadUrlRules::tail(bool hasQuery) const {
  char joint = hasQuery ? '&' : '?';
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_tailMode == 1) return std::string(1, joint) + "rnd=" + std::to_string(randomTail());
  if (m_tailMode == 2) return std::string(1, joint) + m_tailText;
  return std::string();
}

void JMDownloadUrlRules::unmaskData(const std::string& url, unsigned char* data, int length) const {
  if (!data || length <= 0) return;
  std::string key = getUrlExtension(url);
  int mask = 0;
  int count = 0;
  {
    // The entry is copied out under the lock and the bytes are changed after it, so a setter does
    // not wait for the loop.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_unmaskMap.find(key);
    if (found == m_unmaskMap.end()) return;
    mask = found->second.first;
    count = found->second.second;
  }
  if (mask == 0) return;
  unsigned char low = static_cast<unsigned char>(mask & 0xFF);
  // Stops at the shorter of the rule's count and the body, and a negative count changes nothing.
  // Only the low 8 bits of the mask take part.
  for (int i = 0; i < std::min(count, length); ++i) data[i] ^= low;
}

} // namespace zelo
