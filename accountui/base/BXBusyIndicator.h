#pragma once
// The busy indicator shown over a view while a request runs: a dark
// rounded box with a spinner in the middle of the view, taking the input
// over the view. One per view; hide removes the one of that view.
//
// Thread: main.
#include "UIView.h"

namespace zelo {

class BXBusyIndicator {
public:
  static UIView showHUDAddedTo(UIView view, bool animated);
  // True when the view had one.
  static bool hideHUDForView(UIView view, bool animated);
  static UIView HUDForView(UIView view);
};

} // namespace zelo
