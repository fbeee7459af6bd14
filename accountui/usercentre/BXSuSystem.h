#pragma once
// The system's clipboard as the user centre uses it (the account name is
// copied from the home). Thread: main.
#include <string>

namespace zelo {

class BXSuSystem {
public:
  static void copyToPasteboard(const std::string& text);
  static std::string pasteboardText();
};

} // namespace zelo
