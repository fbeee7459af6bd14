#pragma once
// Which addresses the user centre opens: addresses that arrive in server
// replies (a message's page, the box app page) and settings. An address is
// opened only when it is https and its host is configured: the account
// server's host or one of the hosts listed in the bundle setting
// "BEXORA_WEB_HOSTS" (comma-separated). An address on exactly the account
// server's own origin is also allowed (the loopback server of a test
// speaks plain http). Thread: main.
#include "ShareVale.h"

#include <string>

namespace zelo {

class BXSuUrlPolicy {
public:
  static bool isAllowed(const std::string& url, ShareVale* session);
};

} // namespace zelo
