#pragma once
// The desktop stand-in of the payment provider's app, as a person sees it:
// a small window with the order and three answers (paid, cancelled,
// failed). Closing the window is a cancellation. The program installs ask
// as the stand-in's way of asking. Thread: main.
#include <functional>
#include <string>

namespace zelo {

class JMPayAppStandInWindow {
public:
  // Shows the order; done gets "9000", "6001" or "4000".
  static void ask(const std::string& orderText, std::function<void(std::string status)> done);
};

} // namespace zelo
