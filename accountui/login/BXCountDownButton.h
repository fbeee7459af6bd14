#pragma once
// A button that counts down: start(seconds) calls onChange with the seconds
// left, once a second, and takes its answer as the title; at the end
// onFinish gives the title.
//
// Thread: main.
#include "BXTimer.h"
#include "UIButton.h"

#include <functional>

namespace zelo {

class BXCountDownButton {
public:
  BXCountDownButton() = default;
  void setButton(UIButton button) { m_button = button; }

  UIButton button() const { return m_button; }
  void startWithSecond(int seconds, std::function<std::string(int)> onChange, std::function<std::string()> onFinish);
  void stop() { m_timer.invalidate(); }
  bool isCounting() const { return m_timer.isValid(); }

private:
  UIButton m_button;
  BXTimer m_timer;
  int m_left = 0;
};

} // namespace zelo
