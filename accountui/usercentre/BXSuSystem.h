#pragma once
// The system's clipboard as the user centre uses it (the account name is
// copied from the home), and the box's page outside the program.
// Thread: main.
#include <string>

namespace zelo {

class ShareVale;

class BXSuSystem {
public:
  static void copyToPasteboard(const std::string& text);
  static std::string pasteboardText();
  // Opens the box's page outside the program; false (and nothing opened)
  // while it has none that may open.
  static bool openBox(ShareVale* session);
  static constexpr const char* kBoxClosed = "盒子暂未开放";
};

} // namespace zelo
