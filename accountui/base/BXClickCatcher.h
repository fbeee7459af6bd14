#pragma once
// Makes a panel or a cover take every click that falls inside its frame: a
// blank part of it no longer lets a click through to the screen under it,
// which changes only once the panel is closed. A windowless event box lies
// under the view's subviews at the view's full size and keeps the clicks
// it takes: they reach neither the screen under it nor the screen's own
// handlers, so the focus stays where it was and Escape and Return still go
// where they went.
//
// Thread: main.
#include "UIView.h"

namespace zelo {

class BXClickCatcher {
public:
  // view: a plain view (a GtkFixed); a second call does nothing.
  static void install(UIView view);
  static constexpr const char* kName = "BXClickCatcher";
};

} // namespace zelo
