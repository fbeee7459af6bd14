/*
 * A view is a handle on a GtkWidget; its frame, tag, colours, corners and border live in a
 * BXViewProps attached to the widget, so every handle to that widget sees the same values. The
 * first write creates the props and connects two draw handlers, which paint from them. Frames are
 * stored as given and passed on to GTK in whole pixels, as a size request and a position in a
 * GtkFixed parent. GtkFixed keeps no frame of ours, so the methods that move a child between or
 * within parents read its frame first and set it again afterwards.
 */
#include "UIView.h"

#include "BXScreenHost.h"
#include "BXViewProps.h"
#include "UIFont.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace zelo {

namespace {
constexpr const char* kPropsKey = "bx-view";

// A container's allocation grows to hold children outside its frame; the
// view paints and clips to its frame.
void paintedSize(GtkWidget* widget, const BXViewProps& props, double& w, double& h) {
  // With a frame 100 wide and a child reaching to 130, the allocation is 130 but 100 is painted. A
  // view without a stored frame uses its whole allocation.
  w = gtk_widget_get_allocated_width(widget);
  h = gtk_widget_get_allocated_height(widget);
  if (props.frame) {
    w = std::min(w, props.frame->width);
    h = std::min(h, props.frame->height);
  }
}

// GTK restores the cairo state after each draw handler, so a clip set here
// would not reach the children: a plain view draws its children itself,
// inside its clip, and then its border.
gboolean paintBelow(GtkWidget* widget, cairo_t* cr, gpointer) {
  const BXViewProps* props = BXViewProps::find(widget);
  if (!props) return FALSE;
  double w = 0, h = 0;
  paintedSize(widget, *props, w, h);
  bool container = GTK_IS_FIXED(widget);
  // A corner radius above 0 clips a container even when its clips flag is off.
  if (container && (props->clips || props->cornerRadius > 0)) {
    bxRoundedPath(cr, *props, w, h);
    cairo_clip(cr);
  }
  if (!props->background.isClear()) {
    const UIColor& c = props->background;
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    bxRoundedPath(cr, *props, w, h);
    cairo_fill(cr);
  }
  // For other widgets GTK goes on to draw the content over this background, and paintAbove then
  // adds the border.
  if (!container) return FALSE;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it; it = it->next) gtk_container_propagate_draw(GTK_CONTAINER(widget), GTK_WIDGET(it->data), cr);
  g_list_free(children);
  bxPaintBorder(widget, cr);
  // TRUE ends the draw signal, so GTK does not draw the children a second time and paintAbove does
  // not repeat the border.
  return TRUE;
}

gboolean paintAbove(GtkWidget* widget, cairo_t* cr, gpointer) {
  bxPaintBorder(widget, cr);
  return FALSE;
}
} // namespace

void bxPaintBorder(GtkWidget* widget, void* cairo) {
  auto* cr = static_cast<cairo_t*>(cairo);
  const BXViewProps* props = BXViewProps::find(widget);
  if (!props || props->borderWidth <= 0) return;
  double w = 0, h = 0;
  paintedSize(widget, *props, w, h);
  bxRoundedPath(cr, *props, w, h);
  const UIColor& c = props->borderColour;
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
  // The border lies inside the bounds, as a layer's does.
  cairo_set_line_width(cr, props->borderWidth * 2);
  // A border width of 1 gives a stroke of 2, half on each side of the outline; where the view's
  // clip is in force, the inner 1 remains.
  cairo_stroke(cr);
}

namespace {

GtkWidget* childWithId(GtkWidget* widget, const std::string& id);

// Visits direct children until visit returns false. A null widget fails the container check, so
// subviewNamed can pass an empty view's widget straight in.
void forEachChild(GtkWidget* widget, const std::function<bool(GtkWidget*)>& visit) {
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it; it = it->next)
    if (!visit(GTK_WIDGET(it->data))) break;
  g_list_free(children);
}

bool hasId(GtkWidget* widget, const std::string& id) {
  const char* builderId = gtk_buildable_get_name(GTK_BUILDABLE(widget));
  if (builderId && id == builderId) return true;
  // GTK returns the type name for a widget that was never named, so an id such as "GtkBox" would
  // match the first unnamed box.
  const char* name = gtk_widget_get_name(widget);
  return name && id == name;
}

// Searches depth first, starting with the widget itself, so viewWithId may return the view it was
// called on. With duplicate ids the first in child order wins.
GtkWidget* childWithId(GtkWidget* widget, const std::string& id) {
  if (hasId(widget, id)) return widget;
  GtkWidget* found = nullptr;
  forEachChild(widget, [&](GtkWidget* child) {
    found = childWithId(child, id);
    return found == nullptr;
  });
  return found;
}

// Same search order as childWithId. A widget without props never matches, not even for tag 0,
// which tag() reports for it, but its children are still searched.
GtkWidget* childWithTag(GtkWidget* widget, int tag) {
  const BXViewProps* props = BXViewProps::find(widget);
  if (props && props->tag == tag) return widget;
  GtkWidget* found = nullptr;
  forEachChild(widget, [&](GtkWidget* child) {
    found = childWithTag(child, tag);
    return found == nullptr;
  });
  return found;
}

// A layout file's border_width is room inside the view: GTK leaves it
// outside a box's allocation, where the view's background is not painted,
// so the box's content met the painted edge. It becomes the box's padding.
void borderToPadding(GtkWidget* widget) {
  if (GTK_IS_BOX(widget)) {
    guint border = gtk_container_get_border_width(GTK_CONTAINER(widget));
    if (border > 0) {
      // The border is cleared so that the room is not counted twice: a border_width of 12 becomes
      // a padding of 12px and a border of 0.
      gtk_container_set_border_width(GTK_CONTAINER(widget), 0);
      GtkCssProvider* css = gtk_css_provider_new();
      std::string sheet = "* { padding: " + std::to_string(border) + "px; }";
      gtk_css_provider_load_from_data(css, sheet.c_str(), -1, nullptr);
      // A provider added to one style context styles that widget alone, so the * selector does not
      // pad the children. The context keeps its own reference to the provider.
      gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      g_object_unref(css);
    }
  }
  forEachChild(widget, [](GtkWidget* child) {
    borderToPadding(child);
    return true;
  });
}

// Rounds to the nearest whole number, halves away from zero (10.5 gives 11). The clamp comes first
// so that a huge value still fits an int.
int clampInt(double value) { return static_cast<int>(std::lround(std::clamp(value, -1e6, 1e6))); }
} // namespace

// Returns the widget's props, creating them on first use. The draw handlers are connected only
// then, so they are never doubled, and the props are deleted with the widget.
BXViewProps& BXViewProps::of(GtkWidget* widget) {
  auto* props = static_cast<BXViewProps*>(g_object_get_data(G_OBJECT(widget), kPropsKey));
  if (props) return *props;
  props = new BXViewProps;
  g_object_set_data_full(G_OBJECT(widget), kPropsKey, props,
                         [](gpointer data) { delete static_cast<BXViewProps*>(data); });
  g_signal_connect(widget, "draw", G_CALLBACK(paintBelow), nullptr);
  g_signal_connect_after(widget, "draw", G_CALLBACK(paintAbove), nullptr);
  return *props;
}

// Unlike of, this never creates props, so reading a value from a plain widget does not hook its
// drawing. Null when the widget is null or has no props.
const BXViewProps* BXViewProps::find(GtkWidget* widget) {
  return widget ? static_cast<const BXViewProps*>(g_object_get_data(G_OBJECT(widget), kPropsKey)) : nullptr;
}

void bxRoundedPath(void* cairo, const BXViewProps& props, double w, double h) {
  auto* cr = static_cast<cairo_t*>(cairo);
  // The radius is held to half the shorter side so that opposite arcs cannot overlap: 20 on a 100
  // by 30 view becomes 15.
  double r = std::min({props.cornerRadius, w / 2, h / 2});
  if (r <= 0) {
    cairo_rectangle(cr, 0, 0, w, h);
    return;
  }
  // A corner left out of the mask gets radius 0, which shrinks its arc to a point and leaves the
  // corner square.
  auto radius = [&](unsigned corner) { return (props.corners & corner) ? r : 0.0; };
  double tl = radius(UIRectCornerTopLeft), tr = radius(UIRectCornerTopRight);
  double br = radius(UIRectCornerBottomRight), bl = radius(UIRectCornerBottomLeft);
  cairo_new_sub_path(cr);
  // The arcs run clockwise from the top right, and cairo joins each to the next with a straight
  // line, which forms the sides. The new sub-path above keeps a line from an earlier point out of
  // the outline.
  cairo_arc(cr, w - tr, tr, tr, -M_PI / 2, 0);
  cairo_arc(cr, w - br, h - br, br, 0, M_PI / 2);
  cairo_arc(cr, bl, h - bl, bl, M_PI / 2, M_PI);
  cairo_arc(cr, tl, tl, tl, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

UIView UIView::create(CGRect frame) {
  GtkWidget* fixed = gtk_fixed_new();
  UIView view(fixed);
  BXViewProps::of(fixed);
  view.setFrame(frame);
  gtk_widget_show(fixed);
  return view;
}

// Returns an empty view when the file cannot be loaded or holds no parentless widget other than a
// window.
UIView UIView::ViewFromXib(const std::string& name) {
  std::string path = BXScreenHost::shared().sdkBundleDir() + "/" + name + ".ui";
  GtkBuilder* builder = gtk_builder_new();
  GError* error = nullptr;
  GtkWidget* last = nullptr;
  if (gtk_builder_add_from_file(builder, path.c_str(), &error)) {
    GSList* objects = gtk_builder_get_objects(builder);
    // The builder lists objects in no set order; the last top-level one in
    // the file is the one without a parent declared last.
    for (GSList* it = objects; it; it = it->next)
      if (GTK_IS_WIDGET(it->data) && !gtk_widget_get_parent(GTK_WIDGET(it->data)) &&
          !GTK_IS_WINDOW(it->data))
        last = GTK_WIDGET(it->data);
    g_slist_free(objects);
  } else {
    g_warning("UIView ViewFromXib: %s", error->message);
    g_error_free(error);
  }
  if (last) borderToPadding(last);
  // The builder's reference becomes the floating one the new parent sinks.
  if (last) g_object_ref(last);
  // The extra reference has to be taken before this line, or releasing the builder could destroy
  // the widget.
  g_object_unref(builder);
  if (last) g_object_force_floating(G_OBJECT(last));
  return UIView(last);
}

double UIView::getLabelHeightByWidth(double width, const std::string& text, double fontSize, bool bold) {
  UIFont font = bold ? UIFont::boldSystemFontOfSize(fontSize) : UIFont::systemFontOfSize(fontSize);
  return font.measure(text, width).height;
}

CGRect UIView::frame() const {
  if (!m_widget) return {};
  const BXViewProps* props = BXViewProps::find(m_widget);
  // The stored frame comes first because it keeps fractions that GTK's whole pixels lose: a width
  // of 10.4 reads back as 10.4, though 10 was requested.
  if (props && props->frame) return *props->frame;
  CGRect frame;
  GtkWidget* parent = gtk_widget_get_parent(m_widget);
  if (parent && GTK_IS_FIXED(parent)) {
    int x = 0, y = 0;
    gtk_container_child_get(GTK_CONTAINER(parent), m_widget, "x", &x, "y", &y, nullptr);
    frame.x = x;
    frame.y = y;
  }
  int w = -1, h = -1;
  gtk_widget_get_size_request(m_widget, &w, &h);
  GtkAllocation allocation;
  gtk_widget_get_allocation(m_widget, &allocation);
  // A request of -1 means none was set, so the size GTK last allocated is used.
  frame.width = w >= 0 ? w : std::max(0, allocation.width);
  frame.height = h >= 0 ? h : std::max(0, allocation.height);
  return frame;
}

void UIView::setFrame(CGRect frame) {
  if (!m_widget) return;
  BXViewProps::of(m_widget).frame = frame;
  // Negative sizes are requested as 0, since GTK gives -1 a meaning of its own; the stored frame
  // keeps the value as given.
  gtk_widget_set_size_request(m_widget, std::max(0, clampInt(frame.width)), std::max(0, clampInt(frame.height)));
  GtkWidget* parent = gtk_widget_get_parent(m_widget);
  // Without a GtkFixed parent the position is only stored; addSubview applies it once the view has
  // one.
  if (parent && GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), m_widget, clampInt(frame.x), clampInt(frame.y));
}

// This and the setters below rewrite the whole frame. On a view that had no stored frame, the size
// GTK gave it thereby becomes its fixed size request.
void UIView::setX(double x) {
  CGRect f = frame();
  f.x = x;
  setFrame(f);
}
void UIView::setY(double y) {
  CGRect f = frame();
  f.y = y;
  setFrame(f);
}
void UIView::setWidth(double width) {
  CGRect f = frame();
  f.width = width;
  setFrame(f);
}
void UIView::setHeight(double height) {
  CGRect f = frame();
  f.height = height;
  setFrame(f);
}
void UIView::setSize(CGSize size) {
  CGRect f = frame();
  f.width = size.width;
  f.height = size.height;
  setFrame(f);
}
void UIView::setOrigin(CGPoint origin) {
  CGRect f = frame();
  f.x = origin.x;
  f.y = origin.y;
  setFrame(f);
}
// These five move the view and keep its size, so the size must be set first: with a width of 40,
// setRight(100) puts x at 60, and a later setWidth moves the right edge again.
void UIView::setRight(double value) { setX(value - width()); }
void UIView::setBottom(double value) { setY(value - height()); }
void UIView::setCenterX(double value) { setX(value - width() / 2); }
void UIView::setCenterY(double value) { setY(value - height() / 2); }
void UIView::setCenter(CGPoint centre) { setOrigin({centre.x - width() / 2, centre.y - height() / 2}); }

int UIView::tag() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->tag : 0;
}

void UIView::setTag(int tag) {
  if (m_widget) BXViewProps::of(m_widget).tag = tag;
}

UIView UIView::viewWithTag(int tag) const { return m_widget ? UIView(childWithTag(m_widget, tag)) : UIView(); }

UIView UIView::viewWithId(const std::string& id) const {
  return m_widget ? UIView(childWithId(m_widget, id)) : UIView();
}

// Looks at direct children only and does not stop at a match, so among equal names the last one,
// drawn topmost, is returned.
UIView UIView::subviewNamed(const std::string& name) const {
  GtkWidget* found = nullptr;
  forEachChild(m_widget, [&](GtkWidget* child) {
    const char* childName = gtk_widget_get_name(child);
    if (childName && name == childName) found = child;
    return true;
  });
  return UIView(found);
}

void UIView::addSubview(UIView child) {
  if (!m_widget || !child.m_widget || !GTK_IS_FIXED(m_widget)) return;
  // Read before the child leaves its old parent, because without a stored frame the position comes
  // from that parent.
  CGRect childFrame = child.frame();
  if (gtk_widget_get_parent(child.m_widget)) {
    // Removal drops the old parent's reference, which may be the last one, so the child is held
    // until the new parent has it.
    g_object_ref(child.m_widget);
    gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(child.m_widget)), child.m_widget);
    gtk_fixed_put(GTK_FIXED(m_widget), child.m_widget, 0, 0);
    g_object_unref(child.m_widget);
  } else {
    gtk_fixed_put(GTK_FIXED(m_widget), child.m_widget, 0, 0);
  }
  child.setFrame(childFrame);
  // A child hidden with setHidden has no_show_all set and stays hidden here.
  if (!gtk_widget_get_no_show_all(child.m_widget)) gtk_widget_show_all(child.m_widget);
}

// GtkFixed draws its children in the order they were put, so moving one to
// an index means taking out and putting back the ones after it.
void UIView::insertSubviewAtIndex(UIView child, int index) {
  // Puts the child last, even if it was already in this view. The children from index on are then
  // brought to the front one by one, which keeps their own order: X inserted at 1 into A B C goes
  // from A B C X to A X B C. An index past the end leaves the child on top.
  addSubview(child);
  if (!m_widget || !child.m_widget || !GTK_IS_FIXED(m_widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(m_widget));
  int i = 0;
  for (GList* it = children; it; it = it->next, ++i)
    if (i >= index && it->data != child.m_widget) bringSubviewToFront(UIView(GTK_WIDGET(it->data)));
  g_list_free(children);
}

void UIView::removeFromSuperview() {
  if (!m_widget) return;
  GtkWidget* parent = gtk_widget_get_parent(m_widget);
  // The parent's reference goes with the removal, so a view that nothing else holds is destroyed;
  // to use it again, take a reference first.
  if (parent) gtk_container_remove(GTK_CONTAINER(parent), m_widget);
}

UIView UIView::superview() const { return m_widget ? UIView(gtk_widget_get_parent(m_widget)) : UIView(); }

void UIView::bringSubviewToFront(UIView child) {
  if (!child.m_widget || gtk_widget_get_parent(child.m_widget) != m_widget) return;
  CGRect childFrame = child.frame();
  // Keeps the child alive between leaving the container and being put back as its last, and so
  // topmost, child.
  g_object_ref(child.m_widget);
  gtk_container_remove(GTK_CONTAINER(m_widget), child.m_widget);
  gtk_fixed_put(GTK_FIXED(m_widget), child.m_widget, 0, 0);
  child.setFrame(childFrame);
  g_object_unref(child.m_widget);
}

void UIView::setBackgroundColor(const UIColor& colour) {
  if (!m_widget) return;
  BXViewProps::of(m_widget).background = colour;
  gtk_widget_queue_draw(m_widget);
}

UIColor UIView::backgroundColor() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->background : UIColor::clearColor();
}

void UIView::setHidden(bool hidden) {
  if (!m_widget) return;
  // Set before the show or hide: while it is on, an ancestor's show_all passes this view by, and
  // show_all on the view itself would do nothing.
  gtk_widget_set_no_show_all(m_widget, hidden);
  if (hidden)
    gtk_widget_hide(m_widget);
  else
    gtk_widget_show_all(m_widget);
}

// Tells the view's own flag; a view inside a hidden parent does not count as hidden.
bool UIView::isHidden() const { return m_widget && !gtk_widget_get_visible(m_widget); }

void UIView::setAlpha(double alpha) {
  if (m_widget) gtk_widget_set_opacity(m_widget, std::clamp(alpha, 0.0, 1.0));
}

double UIView::alpha() const { return m_widget ? gtk_widget_get_opacity(m_widget) : 0; }

void UIView::setClipsToBounds(bool clips) {
  if (m_widget) BXViewProps::of(m_widget).clips = clips;
}

void UIView::setLayerBorderWidth(double width, const UIColor& colour) {
  if (!m_widget) return;
  BXViewProps& props = BXViewProps::of(m_widget);
  props.borderWidth = width;
  props.borderColour = colour;
  gtk_widget_queue_draw(m_widget);
}

void UIView::setLayerCornerRadius(double radius) { setCornerRadius(radius, UIRectCornerAllCorners); }

void UIView::setCornerRadius(double radius, unsigned corners) {
  if (!m_widget) return;
  BXViewProps& props = BXViewProps::of(m_widget);
  props.cornerRadius = radius;
  // Replaces the mask of an earlier call, so corners do not add up: rounding the top left and then
  // the top right leaves just the top right round.
  props.corners = corners;
  props.clips = true;
  gtk_widget_queue_draw(m_widget);
}

void UIView::setShadow() {
  setShadowWithCornerRadius(5, 3, {0, 0});
}

void UIView::setShadowWithCornerRadius(double cornerRadius, double shadowRadius, CGSize offset) {
  if (!m_widget) return;
  BXViewProps& props = BXViewProps::of(m_widget);
  props.shadow = BXShadow{UIColor::fromHexValue(0xE6E6E6), cornerRadius, shadowRadius, offset, 0.9};
  // The view's own corners are rounded as well, replacing any earlier radius and mask; after
  // setShadow() the radius is 5 on all four.
  props.cornerRadius = cornerRadius;
  props.corners = UIRectCornerAllCorners;
  props.clips = false;
}

BXShadow UIView::shadow() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->shadow : BXShadow{};
}

double UIView::cornerRadius() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->cornerRadius : 0;
}

double UIView::borderWidth() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->borderWidth : 0;
}

UIColor UIView::borderColor() const {
  const BXViewProps* props = BXViewProps::find(m_widget);
  return props ? props->borderColour : UIColor::blackColor();
}

// The focus goes to the nearest parent that takes it (the catcher of the
// screen holding this view): with no focus at all, Escape and Return would
// reach no screen.
void UIView::endEditing() const {
  if (!m_widget) return;
  GtkWidget* top = gtk_widget_get_toplevel(m_widget);
  // A view that is not in a window has no focus to give up.
  if (!GTK_IS_WINDOW(top)) return;
  for (GtkWidget* at = m_widget; at && at != top; at = gtk_widget_get_parent(at)) {
    // Text inputs are passed over although they can take the focus, since keeping it in one would
    // not end the editing. The walk starts at the view itself, so a focusable view that is no
    // input takes the focus.
    bool edits = GTK_IS_EDITABLE(at) || GTK_IS_TEXT_VIEW(at);
    if (!edits && gtk_widget_get_can_focus(at) && gtk_widget_is_sensitive(at)) {
      gtk_widget_grab_focus(at);
      return;
    }
  }
  // Reached when neither the view nor a parent below the window could take the focus; clearing it
  // still ends the editing.
  gtk_window_set_focus(GTK_WINDOW(top), nullptr);
}

} // namespace zelo
