#pragma once
// The download settings of "morixConfig" reach the download layer through
// these hooks: the runtime library sits below it and cannot call it. The
// download layer installs them when it starts; until then the members that
// need them change nothing. An empty member is skipped.
#include <functional>
#include <memory>
#include <string>

namespace zelo {

struct JMDownloadConfigHooks {
  std::function<void(int first, int second)> setTryNum;
  std::function<void(const char* path, const char* with)> setPathReplace;
  std::function<void(int mode, const char* text)> setTail;
  std::function<void(int ms)> setNoResponseTimeout;
  std::function<void(int seconds)> setConnTimeout;
  std::function<void(int seconds)> setOptTimeout;
  std::function<void(bool enabled)> setEncodeUri;
  // The mask is the low 8 bits already.
  std::function<void(const char* ext, int mask, int length)> setUnmask;
  std::function<void()> resetUnmask;
  // The text is logged by the caller.
  std::function<void(const std::string& proxy)> setCurlProxy;

  // Thread: main (the download layer's start). Replaces earlier hooks;
  // empty hooks uninstall them.
  static void install(JMDownloadConfigHooks hooks);
  // Thread: script. Null when none are installed.
  static std::shared_ptr<const JMDownloadConfigHooks> installed();
};

} // namespace zelo
