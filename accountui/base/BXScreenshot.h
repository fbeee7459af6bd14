#pragma once
// Writes what a view shows (its subviews included) to a PNG file, drawn by
// GTK into an image of the view's allocated size. For tests and for a
// person to look at screens.
//
// Thread: main.
#include "UIView.h"

#include <string>

namespace zelo {

class BXScreenshot {
public:
  // False when the view has no size yet or the file cannot be written.
  static bool writePNG(UIView view, const std::string& path);
  // Runs the window's pending size negotiation, so a view drawn at once
  // shows its current frames.
  static void layOut(UIView view);
};

} // namespace zelo
