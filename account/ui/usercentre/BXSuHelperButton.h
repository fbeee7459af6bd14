#pragma once
// The floating helper button as the user centre sees it: when a tab's root
// closes the user centre the button shows again, unless the player switched
// it off. The button belongs to the web area, which installs how to show
// it. Thread: main.
#include "JMAccountPlatform.h"

#include <functional>

namespace zelo {

class BXSuHelperButton {
public:
  static void setShow(std::function<void()> show);
  static void showUnlessHidden(JMAccountPlatform* platform);
};

} // namespace zelo
