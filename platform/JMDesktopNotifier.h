#pragma once
// Shows a notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Without a session
// bus, as under CI, nothing is shown. Thread: any; the call does not wait
// for the service.
#include <string>

namespace zelo {

class JMDesktopNotifier {
public:
  // False when there is no session bus to send to.
  static bool show(const std::string& title, const std::string& body);
};

} // namespace zelo
