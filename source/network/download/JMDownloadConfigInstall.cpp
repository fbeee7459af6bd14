#include "JMDownloadConfigInstall.h"

#include "JMDownloadConfigHooks.h"
#include "JMDownloadMgr.h"
#include "JMDownloadSettings.h"

namespace zelo {

namespace {

// The manager is looked up on every call: a shutdown deletes it and a later
// start makes another.
JMDownloadMgr* manager() { return JMDownloadMgr::getInstance(); }

JMDownloadConfigHooks downloadHooks() {
  JMDownloadConfigHooks hooks;
  hooks.setTryNum = [](int first, int second) { manager()->setDownloadTryNum(first, second); };
  hooks.setPathReplace = [](const char* path, const char* with) { manager()->setFinalReplacePath(path, with); };
  hooks.setTail = [](int mode, const char* text) { manager()->setDownloadTail(mode, text); };
  hooks.setNoResponseTimeout = [](int ms) { noResponseTimeout = ms; };
  hooks.setConnTimeout = [](int seconds) { defaultConnTimeout = seconds; };
  hooks.setOptTimeout = [](int seconds) { defaultOptTimeout = seconds; };
  hooks.setEncodeUri = [](bool enabled) { encodeUriEnabled = enabled; };
  hooks.setUnmask = [](const char* ext, int mask, int length) { manager()->setDownloadUnmask(ext, mask, length); };
  hooks.resetUnmask = [] { manager()->resetDownloadUnmask(); };
  // The script object has logged the masked text already.
  hooks.setCurlProxy = [](const std::string& proxy) {
    setCurlProxySetting(proxy);
    manager()->setProxy(proxy.c_str());
  };
  return hooks;
}

} // namespace

void installDownloadConfigHooks() { JMDownloadConfigHooks::install(downloadHooks()); }

} // namespace zelo
