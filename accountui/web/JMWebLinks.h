#pragma once
// Which addresses the platform's web views load and which it hands to the
// system to open outside the program. Web views load http and https only.
// An address from a server reply leaves the program only when it is https
// on a configured host: the account server's own host or one listed in the
// bundle setting "BEXORA_LINK_HOSTS" (names separated by commas or blanks).
// Thread: main.
#include "ShareVale.h"

#include <functional>
#include <string>

namespace zelo {

class JMWebLinks {
public:
  using Opener = std::function<void(const std::string& uri)>;

  static bool isWebAddress(const std::string& uri);
  // "bexora://rw": the scheme and the host exactly, any path or query.
  static bool isBoxLink(const std::string& uri);
  static bool mayOpenOutside(const std::string& uri, ShareVale& session);
  // Opens the address with the system when it may leave; false otherwise.
  static bool openOutside(const std::string& uri, ShareVale& session);

  // The system's opener by default; tests put a recorder in its place.
  static void setOpener(Opener opener);
};

} // namespace zelo
