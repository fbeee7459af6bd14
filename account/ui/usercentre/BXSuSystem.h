#pragma once
// What the user centre asks of the system outside the game: opening an
// address in the system's browser and the clipboard. Addresses pass the
// user centre's address policy first; a refused one is logged and not
// opened. Tests replace the opener to see what would open. Thread: main.
#include "ShareVale.h"

#include <functional>
#include <string>

namespace zelo {

class BXSuSystem {
public:
  using Opener = std::function<void(const std::string& url)>;

  // false when the address was refused.
  static bool openURL(const std::string& url, ShareVale* session);
  // The system browser unless replaced; an empty opener restores it.
  static void setOpener(Opener opener);
  static void copyToPasteboard(const std::string& text);
  static std::string pasteboardText();
};

} // namespace zelo
