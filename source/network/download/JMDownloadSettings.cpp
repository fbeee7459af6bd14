/*
 * Holds the download settings that several threads share. The numbers are separate atomics, while
 * the proxy text sits behind a mutex and leaves only as a copy. A proxy set by the script is
 * stored first and handed to the manager second, so the stored text is already current when the
 * manager takes it.
 */
#include "JMDownloadSettings.h"

#include "JMDownloadMgr.h"
#include "JMDownloadText.h"
#include "JMEngineEnv.h"
#include "JMLog.h"

#include <mutex>
#include <sys/stat.h>

namespace zelo {

std::atomic<int> defaultOptTimeout{0};
std::atomic<int> defaultConnTimeout{0};
std::atomic<int> noResponseTimeout{15000};
std::atomic<int> firstByteTimeout{60};
std::atomic<bool> encodeUriEnabled{true};

namespace {

struct ProxyText {
  std::mutex mutex;
  std::string text;
};

ProxyText& proxyText() {
  // Built on first use, so a caller that runs during static initialisation still finds a
  // constructed mutex.
  static ProxyText proxy;
  return proxy;
}

} // namespace

std::string curlProxy() {
  std::lock_guard<std::mutex> lock(proxyText().mutex);
  return proxyText().text;
}

void setCurlProxySetting(const std::string& proxy) {
  std::lock_guard<std::mutex> lock(proxyText().mutex);
  proxyText().text = proxy;
}

void setCurlProxy(const char* proxy) {
  if (!proxy) return;
  JM_LOG_INFO("setCurlProxy %s", maskCredentials(proxy).c_str());
  setCurlProxySetting(proxy);
  JMDownloadMgr::getInstance()->setProxy(proxy);
}

std::string curlCaFile() {
  std::string root = resourceRootPath();
  if (root.empty()) return std::string();
  std::string path = root + "ca/cacert.pem";
  struct stat info;
  // A directory of that name counts as absent, since only a regular file can hold the
  // certificates.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  return path;
}

} // namespace zelo
