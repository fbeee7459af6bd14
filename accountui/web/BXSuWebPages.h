#pragma once
// The addresses of the platform's own web pages that the in-SDK web page
// shows, built from the session and the account server's base address.
// Query values are percent-encoded (UTF-8). Thread: main.
#include "ShareVale.h"

#include <ctime>
#include <string>

namespace zelo {

class BXSuWebPages {
public:
  struct Page {
    std::string name;
    std::string url;
  };

  // "任务": signed with the bundle's task-page key at the Unix time now.
  static Page taskPage(ShareVale& session, std::time_t now);
  static Page customerService(ShareVale& session);
  static Page titleLevels(ShareVale& session);
  static Page commentRules(ShareVale& session);
  static Page userAgreement(ShareVale& session);

  // The MD5 over "username=..&appkey=<key>&logintime=<time>"; the key
  // never leaves this function.
  static std::string taskSign(ShareVale& session, const std::string& loginTime);
  // The bundle setting "BEXORA_TASKKEY"; empty when it is missing.
  static std::string taskKey(ShareVale& session);
  static std::string escaped(const std::string& value);
};

} // namespace zelo
