/*
 * Helpers for styling a single GTK widget and positioning it in a fixed container.
 */
#include "BXWidgetStyle.h"

#include <algorithm>
#include <cmath>

namespace zelo {

void BXWidgetStyle::apply(GtkWidget* widget, const std::string& declarations) {
  GtkCssProvider* css = gtk_css_provider_new();
  std::string sheet = "* {" + declarations + "}";
  gtk_css_provider_load_from_data(css, sheet.c_str(), -1, nullptr);
  // One step above application priority lets these declarations win over application-wide styles.
  // The context keeps its own reference, so ours is released below.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  g_object_unref(css);
}

void BXWidgetStyle::place(GtkWidget* fixed, GtkWidget* child, double x, double y, double width, double height) {
  int left = static_cast<int>(std::lround(x));
  int top = static_cast<int>(std::lround(y));
  // gtk_fixed_put needs a child without a parent, so one already here is moved instead.
  if (gtk_widget_get_parent(child) == fixed) {
    gtk_fixed_move(GTK_FIXED(fixed), child, left, top);
  } else {
    gtk_fixed_put(GTK_FIXED(fixed), child, left, top);
  }
  // Negative sizes become 0, because GTK takes -1 as "no request".
  gtk_widget_set_size_request(child, std::max(0, static_cast<int>(std::lround(width))),
                              std::max(0, static_cast<int>(std::lround(height))));
}

} // namespace zelo
