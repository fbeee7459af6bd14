#pragma once
// The per-site URL rules of the download manager: a path replacement, a
// query tail, extension swaps, and the unmask table that XORs the first bytes
// of downloaded files of given extensions.
//
// Thread: setters on the script thread; makeFinalUrl and unmaskData on the
// download threads. Everything is copied under one mutex.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zelo {

class JMDownloadUrlRules {
public:
  void setFinalReplacePath(const char* path, const char* with);
  void setDownloadTail(int mode, const char* text);
  void clearReplaceExt();
  void setDownloadUnmask(const char* ext, int mask, int length);
  void resetDownloadUnmask();
  // Path replacement and query tail back to none.
  void clearSiteRules();

  std::string makeFinalUrl(const std::string& url) const;
  void unmaskData(const std::string& url, unsigned char* data, int length) const;

  int tailMode() const;
  std::string replacePath() const;
  std::string replaceWith() const;

private:
  std::string applyPathRules(const std::string& url) const;
  std::string tail(bool hasQuery) const;

  mutable std::mutex m_mutex;
  std::string m_replacePath;
  std::string m_replaceWith;
  int m_tailMode = 0;
  std::string m_tailText;
  std::vector<std::pair<std::string, std::string>> m_replaceExts;
  std::map<std::string, std::pair<int, int>> m_unmaskMap;
};

} // namespace zelo
