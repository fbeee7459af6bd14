#pragma once
// The pay area of the account screens: its storyboard screens, the hooks it
// needs from the rest of the program, and the desktop stand-in of the
// payment provider's app. Thread: main.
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

  // The provider's package is the desktop stand-in: it answers through
  // openAddress, the application's own open-address entry (which hands a
  // "safepay" address to the facade and so to BXPayPlug), asking the player
  // in a small window unless MORIX_PAYAPP_STATUS names a fixed answer
  // ("9000", "6001", ...).
  static void installPayApp(std::function<void(const std::string& url)> openAddress);
};

void registerPayScreens(BXScreenRegistry& registry);

} // namespace zelo
