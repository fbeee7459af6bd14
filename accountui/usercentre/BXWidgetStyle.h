#pragma once
// Styles one GTK widget with a CSS declaration block of its own, so a colour
// or a corner radius set on one view leaves every other view alone.
// Thread: main.
#include <gtk/gtk.h>

#include <string>

namespace zelo {

class BXWidgetStyle {
public:
  // declarations: "background-color: #f0f0f0; border-radius: 3px;".
  static void apply(GtkWidget* widget, const std::string& declarations);
  // Places child in fixed at (x, y) sized (width, height), in points.
  static void place(GtkWidget* fixed, GtkWidget* child, double x, double y, double width, double height);
};

} // namespace zelo
