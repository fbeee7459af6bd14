#pragma once
// The pay area of the account screens: its storyboard screens and the hooks
// it needs from the rest of the program. Thread: main.
#include "BXScreenRegistry.h"
#include "JMPayStatusPoll.h"

#include <functional>
#include <string>

namespace zelo {

class JMPayScreens {
public:
  // "BXNewPayVC": the pay centre and the coupon chooser; "BXSuPtbVC": the
  // coin top-up (a plain screen outside any storyboard, listed here so it
  // can be opened by name).
  static void registerScreens(BXScreenRegistry& registry);

  // Shows or hides the floating helper button; nothing until set.
  static std::function<void(bool shown)>& helperButton();
  // Hands an address to the system to open; tests record it instead.
  static std::function<void(const std::string& url)>& addressOpener();
  static void openAddress(const std::string& url);

  // The status poll's timer on the screens' clock.
  static JMPayStatusPoll::Repeat repeatOnClock();
};

void registerPayScreens(BXScreenRegistry& registry);

} // namespace zelo
