#pragma once
// Animations on the screens' clock: a value moved from one number to
// another over a duration, 60 steps a second, then a completion. The
// animation stops by itself when its widget is destroyed.
//
// Thread: main.
#include "UIView.h"

#include <functional>

namespace zelo {

class BXAnimation {
public:
  // step gets the eased progress 0..1; done runs once at the end (not when
  // the widget went away first).
  static void run(GtkWidget* owner, double delay, double duration, std::function<void(double)> step,
                  std::function<void()> done = {});
  // The view's alpha to the value.
  static void fade(UIView view, double delay, double duration, double to, std::function<void()> done = {});
};

} // namespace zelo
