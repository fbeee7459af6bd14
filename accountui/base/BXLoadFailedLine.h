#pragma once
// What a screen shows where its content would be when its request failed
// or its reply could not be read: the line "加载失败，点击重试", a button
// whose tap takes it away and asks again. One line to a parent view.
// Thread: main.
#include "UIView.h"

#include <functional>

namespace zelo {

class BXLoadFailedLine {
public:
  static const char* const kText;

  // Shows the line in parent at frame (again: only moves it).
  static void show(UIView parent, CGRect frame, std::function<void()> retry);
  static void hide(UIView parent);
  static UIView find(UIView parent);
};

} // namespace zelo
