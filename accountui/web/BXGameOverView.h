#pragma once
// The anti-addiction stop: a dimmed cover over the whole game with a white
// box that says the day's play time is used up. It has no button and no
// timer; once shown it stays. Thread: main.
#include "UIView.h"

namespace zelo {

class BXGameOverView {
public:
  static constexpr const char* kTitle = "防沉迷提示";
  static constexpr const char* kMessage = "根据国家规定，未成年玩家每日在线时间受限。您今天的游戏时间已经到达上限。";

  // A new view of the frame; the caller adds it on top of everything.
  static UIView initWithFrame(CGRect frame);
};

} // namespace zelo
