#pragma once
// What a view keeps on its widget: frame, tag, background, border, corners
// and shadow. The view's draw handler paints background and border from
// it, clipped to the rounded corners. Internal to the base.
//
// Thread: main.
#include "UIView.h"

#include <glib-object.h>

#include <optional>

namespace zelo {

struct BXViewProps {
  std::optional<CGRect> frame;
  int tag = 0;
  UIColor background = UIColor::clearColor();
  double borderWidth = 0;
  UIColor borderColour = UIColor::blackColor();
  double cornerRadius = 0;
  unsigned corners = UIRectCornerAllCorners;
  bool clips = false;
  BXShadow shadow;

  // The widget's record, made (and its painting hooked) on first use.
  static BXViewProps& of(GtkWidget* widget);
  static const BXViewProps* find(GtkWidget* widget);
};

// The record of type T a control keeps on its widget under key, made on
// first use and freed with the widget.
template <typename T> T& bxWidgetRecord(GtkWidget* widget, const char* key) {
  auto* record = static_cast<T*>(g_object_get_data(G_OBJECT(widget), key));
  if (record) return *record;
  record = new T;
  g_object_set_data_full(G_OBJECT(widget), key, record, [](gpointer data) { delete static_cast<T*>(data); });
  return *record;
}

// Adds the rounded rectangle of the record to the cairo path.
void bxRoundedPath(void* cairo, const BXViewProps& props, double width, double height);

// Strokes the record's border; for widgets that draw themselves whole.
void bxPaintBorder(GtkWidget* widget, void* cairo);

} // namespace zelo
