/*
 * Draws an image on a GtkDrawingArea, with the image, the content mode and the awaited web address
 * kept in a record attached to the widget. Setters change that record and queue a redraw; the draw
 * handler reads it back. A web load first shows a placeholder, then replaces it if the view still
 * awaits that address when the picture arrives.
 */
#include "UIImageView.h"

#include "BXViewProps.h"
#include "BXWebImageLoader.h"
#include "URLEncode.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

namespace {
constexpr const char* kImageKey = "bx-image";

struct ImageProps {
  UIImage image;
  UIViewContentMode mode = UIViewContentMode::ScaleToFill;
  std::string pendingUrl;
};

ImageProps& imageProps(GtkWidget* widget) { return bxWidgetRecord<ImageProps>(widget, kImageKey); }

gboolean drawImageView(GtkWidget* widget, cairo_t* cr, gpointer) {
  const ImageProps& props = imageProps(widget);
  if (!props.image) return FALSE;
  double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  CGSize size = props.image.size();
  // A 50 x 50 image in a 200 x 100 view has scales 4 and 2. Fit takes 2 and draws 100 x 100 from x
  // 50; fill takes 4 and draws 200 x 200 from y -50, so the top and bottom are cut; stretching
  // uses both scales.
  double sx = w / size.width, sy = h / size.height;
  if (props.mode == UIViewContentMode::ScaleAspectFit) sx = sy = std::min(sx, sy);
  if (props.mode == UIViewContentMode::ScaleAspectFill) sx = sy = std::max(sx, sy);
  if (props.mode == UIViewContentMode::Center) sx = sy = 1;
  cairo_save(cr);
  cairo_translate(cr, (w - size.width * sx) / 2, (h - size.height * sy) / 2);
  cairo_scale(cr, sx, sy);
  gdk_cairo_set_source_pixbuf(cr, props.image.pixbuf(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Stretched one-pixel images keep their colour up to the edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}
} // namespace

UIImageView UIImageView::create(CGRect frame, const UIImage& image) {
  UIImageView view(gtk_drawing_area_new());
  BXViewProps::of(view.widget());
  g_signal_connect(view.widget(), "draw", G_CALLBACK(drawImageView), nullptr);
  view.setImage(image);
  view.setFrame(frame);
  gtk_widget_show(view.widget());
  return view;
}

void UIImageView::setImage(const UIImage& image) {
  if (!widget()) return;
  ImageProps& props = imageProps(widget());
  props.image = image;
  // Forgetting the address makes a download still under way fail the comparison on arrival, so it
  // cannot replace the image set here.
  props.pendingUrl.clear();
  gtk_widget_queue_draw(widget());
}

UIImage UIImageView::image() const { return widget() ? imageProps(widget()).image : UIImage{}; }

void UIImageView::setContentMode(UIViewContentMode mode) {
  if (!widget()) return;
  imageProps(widget()).mode = mode;
  gtk_widget_queue_draw(widget());
}

// The view may be gone or showing another address when the picture comes,
// so the loader holds a weak reference and the address is compared.
void UIImageView::setGameIconWithUrlStr(const std::string& url, const std::string& placeholderName) {
  if (!widget()) return;
  if (URLEncode::isURL(url)) {
    setImage(placeholderName.empty() ? UIImage() : UIImage::sdkImageNamed(placeholderName));
    // This must follow setImage, which clears the pending address.
    imageProps(widget()).pendingUrl = url;
    // The weak reference lives on the heap because GLib needs it at a fixed address, while the
    // callback holding it may be copied. The callback frees it, so it must run no more than once.
    GWeakRef* weak = g_new0(GWeakRef, 1);
    g_weak_ref_init(weak, widget());
    BXWebImageLoader::shared().load(url, [weak, url](const UIImage& image) {
      // A successful get returns a strong reference, which keeps the widget alive during the
      // update and is released at the end.
      auto* alive = static_cast<GtkWidget*>(g_weak_ref_get(weak));
      g_weak_ref_clear(weak);
      g_free(weak);
      if (!alive) return;
      ImageProps& props = imageProps(alive);
      // On a failed load the placeholder stays.
      if (image && props.pendingUrl == url) {
        props.image = image;
        props.pendingUrl.clear();
        gtk_widget_queue_draw(alive);
      }
      g_object_unref(alive);
    });
    return;
  }
  if (!placeholderName.empty()) setImage(UIImage::sdkImageNamed(placeholderName));
}

} // namespace zelo
