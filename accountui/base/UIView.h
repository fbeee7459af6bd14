#pragma once
// A view of the screens: a handle on a GtkWidget laid out by frame, in
// points, inside a GtkFixed parent. Plain views are GtkFixed containers;
// labels, buttons, image views and text fields are made by their own
// classes and handled here alike. A view's frame, tag, background, border
// and corners live on the widget, so any handle on it sees them.
//
// The widget belongs to its parent container; a view made but not added
// anywhere is held by its first handle's owner (UIViewController keeps its
// root view). Handles are cheap and do not own the widget.
//
// Ids: a widget is found by its GtkBuilder id or its widget name
// (gtk_widget_set_name), which is how layouts and tests name views.
//
// Thread: main.
#include "UIColor.h"
#include "UIGeometry.h"

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace zelo {

enum UIRectCorner : unsigned {
  UIRectCornerTopLeft = 1,
  UIRectCornerTopRight = 2,
  UIRectCornerBottomLeft = 4,
  UIRectCornerBottomRight = 8,
  UIRectCornerAllCorners = 15,
};

struct BXShadow {
  UIColor colour;
  double cornerRadius = 0;
  double radius = 0;
  CGSize offset;
  double opacity = 0;
};

class UIView {
public:
  UIView(GtkWidget* widget = nullptr) : m_widget(widget) {}
  // A plain view: a clear container for subviews.
  static UIView create(CGRect frame);
  // The layout "<name>.ui" of the SDK resource folder; its last top-level
  // object, or an empty handle when the file or object is missing. The
  // view is floating until added somewhere.
  static UIView ViewFromXib(const std::string& name);
  // Height of a label of that width, any number of lines.
  static double getLabelHeightByWidth(double width, const std::string& text, double fontSize, bool bold = false);

  GtkWidget* widget() const { return m_widget; }
  explicit operator bool() const { return m_widget != nullptr; }
  bool operator==(const UIView& other) const { return m_widget == other.m_widget; }

  // Frame: what was last set, else what a layout file gave.
  CGRect frame() const;
  void setFrame(CGRect frame);
  CGRect bounds() const { return {0, 0, width(), height()}; }
  double x() const { return frame().x; }
  double y() const { return frame().y; }
  double width() const { return frame().width; }
  double height() const { return frame().height; }
  CGSize size() const { return frame().size(); }
  CGPoint origin() const { return frame().origin(); }
  void setX(double x);
  void setY(double y);
  void setWidth(double width);
  void setHeight(double height);
  void setSize(CGSize size);
  void setOrigin(CGPoint origin);
  double left() const { return x(); }
  double top() const { return y(); }
  double right() const { return frame().maxX(); }
  double bottom() const { return frame().maxY(); }
  void setLeft(double value) { setX(value); }
  void setTop(double value) { setY(value); }
  void setRight(double value);
  void setBottom(double value);
  double centerX() const { return frame().midX(); }
  double centerY() const { return frame().midY(); }
  void setCenterX(double value);
  void setCenterY(double value);
  CGPoint center() const { return {centerX(), centerY()}; }
  void setCenter(CGPoint centre);

  int tag() const;
  void setTag(int tag);
  // This view or the first descendant, depth first, with the tag.
  UIView viewWithTag(int tag) const;
  // This view or the first descendant with the GtkBuilder id or name.
  UIView viewWithId(const std::string& id) const;
  // The topmost direct subview with the widget name, as overlays (a busy
  // cover, a retry line) are named and looked for again.
  UIView subviewNamed(const std::string& name) const;

  // Adds child at its frame, above the other subviews. This view must be a
  // container made by create() or a GtkFixed from a layout file.
  void addSubview(UIView child);
  void insertSubviewAtIndex(UIView child, int index);
  void removeFromSuperview();
  UIView superview() const;
  void bringSubviewToFront(UIView child);

  void setBackgroundColor(const UIColor& colour);
  UIColor backgroundColor() const;
  void setHidden(bool hidden);
  bool isHidden() const;
  void setAlpha(double alpha);
  double alpha() const;
  void setClipsToBounds(bool clips);

  void setLayerBorderWidth(double width, const UIColor& colour);
  void setLayerCornerRadius(double radius);
  // Rounds only the given corners (UIRectCorner bits).
  void setCornerRadius(double radius, unsigned corners);
  void setShadow();
  void setShadowWithCornerRadius(double cornerRadius, double shadowRadius, CGSize offset);
  void setShadowWithRadius(double radius) { setShadowWithCornerRadius(radius, 3, {0, 0}); }
  BXShadow shadow() const;
  double cornerRadius() const;
  double borderWidth() const;
  UIColor borderColor() const;

  // Takes the keyboard focus from any text field in the window; the keys
  // stay with the screen that holds this view.
  void endEditing() const;

private:
  GtkWidget* m_widget;
};

} // namespace zelo
