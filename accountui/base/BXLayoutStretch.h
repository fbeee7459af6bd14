#pragma once
// Widens a layout drawn for a phone's width to the width it is shown at,
// as the layouts' own resizing rules would: a child spanning at least half
// its parent keeps its margins and takes the extra width (and passes it on
// to its own children), a child centred in its parent stays centred, a
// child in the right half keeps its right margin, and the rest keep their
// left margin. Layouts are never narrowed. Thread: main.
#include "UIView.h"

namespace zelo::BXLayoutStretch {

// view's children were placed for designedWidth; view is now width wide.
void widen(UIView view, double designedWidth, double width);
// Gives view the frame and widens its children from its width before.
void setFrame(UIView view, CGRect frame);

} // namespace zelo::BXLayoutStretch
