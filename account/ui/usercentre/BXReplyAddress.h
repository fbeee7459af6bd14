#pragma once
// Which addresses that came in a server reply the user centre may open: only
// https ones on a configured host (the account server's own host, or one
// listed in the bundle setting "BEXORA_LINK_HOSTS", separated by commas or
// blanks).
// Anything else, a plain-http or other-scheme address, user information in
// the authority, an unknown host, is refused. Thread: main.
#include "ShareVale.h"

#include <string>

namespace zelo {

class BXReplyAddress {
public:
  static bool mayOpen(const std::string& url, ShareVale& session);
  // The lower-cased host of an absolute address ("" when there is none).
  static std::string hostOf(const std::string& url);
};

} // namespace zelo
