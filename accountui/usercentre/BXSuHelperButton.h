#pragma once
// The floating helper button as the user centre sees it: when a tab's root
// closes the user centre the button shows again, unless the player switched
// it off. Tests replace how it is shown. Thread: main.
#include "JMAccountPlatform.h"

#include <functional>

namespace zelo {

class BXSuHelperButton {
public:
  // An empty callback restores the helper button itself.
  static void setShow(std::function<void()> show);
  static void showUnlessHidden(JMAccountPlatform* platform);
};

} // namespace zelo
