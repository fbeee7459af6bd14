#pragma once
// The channel plug-in's login-window and real-name flags.
#include <string>

namespace zelo {

struct PivraChannelHelper {
  std::string rzStatus;      // real-name status of the last login; "0" after a logout
  bool hasShowLogin = false; // the login window is open
};

} // namespace zelo
