/*
 * Spreads a layout designed for one width over a wider view by moving or widening the children of
 * GtkFixed containers. widen and widenChild call each other, so widened containers have their own
 * children adjusted too. Heights and vertical positions stay as they are.
 */
#include "BXLayoutStretch.h"

#include <gtk/gtk.h>

#include <cmath>
#include <vector>

namespace zelo::BXLayoutStretch {

namespace {

std::vector<GtkWidget*> fixedChildrenOf(GtkWidget* fixed) {
  std::vector<GtkWidget*> out;
  GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
  for (GList* it = children; it; it = it->next) out.push_back(GTK_WIDGET(it->data));
  g_list_free(children);
  return out;
}

void widenChild(UIView child, double designedWidth, double extra) {
  CGRect frame = child.frame();
  double middle = designedWidth / 2;
  // Going from 320 to 375, extra is 55: a child 300 wide becomes 355, and its children are then
  // spread from 300 to 355.
  if (frame.width >= middle) {
    child.setWidth(frame.width + extra);
    widen(child, frame.width, frame.width + extra);
  } else if (frame.width > 0 && std::abs(frame.midX() - middle) < 1) {
    // A centred child moves by half, here 27.5, and stays centred; one right of the middle moves
    // by the full 55, keeping its right margin. Children on the left stay put.
    child.setX(frame.x + extra / 2);
  } else if (frame.x + frame.width / 2 > middle) {
    child.setX(frame.x + extra);
  }
}

} // namespace

void widen(UIView view, double designedWidth, double width) {
  if (!view || !GTK_IS_FIXED(view.widget()) || designedWidth <= 0 || width <= designedWidth) return;
  for (GtkWidget* child : fixedChildrenOf(view.widget())) widenChild(UIView(child), designedWidth, width - designedWidth);
}

void setFrame(UIView view, CGRect frame) {
  // Read before the frame changes, as this old width is what the children were laid out for.
  double before = view.width();
  view.setFrame(frame);
  widen(view, before, frame.width);
}

} // namespace zelo::BXLayoutStretch
