/*
 * Swaps each named marker in a loaded layout for an image view of the same frame and id; ids
 * without a marker or parent are skipped.
 */
#include "BXLayoutImages.h"

#include "UIImageView.h"

#include <gtk/gtk.h>

namespace zelo {

void BXLayoutImages::adopt(UIView root, std::initializer_list<const char*> ids) {
  for (const char* id : ids) {
    UIView marker = root.viewWithId(id);
    UIView parent = marker.superview();
    if (!marker || !parent) continue;
    UIImageView image = UIImageView::create(marker.frame());
    gtk_widget_set_name(image.widget(), id);
    marker.removeFromSuperview();
    parent.addSubview(image);
  }
}

} // namespace zelo
