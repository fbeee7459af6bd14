/*
 * Renders a mapped view into an off-screen cairo surface and saves that as a PNG. Layout is
 * settled first, because the image takes its size from the widget's allocation.
 */
#include "BXScreenshot.h"

#include <gtk/gtk.h>

#include <filesystem>

namespace zelo {

void BXScreenshot::layOut(UIView view) {
  GtkWidget* top = view ? gtk_widget_get_toplevel(view.widget()) : nullptr;
  if (top && GTK_IS_WINDOW(top)) gtk_container_check_resize(GTK_CONTAINER(top));
}

bool BXScreenshot::writePNG(UIView view, const std::string& path) {
  if (!view) return false;
  layOut(view);
  int width = gtk_widget_get_allocated_width(view.widget());
  int height = gtk_widget_get_allocated_height(view.widget());
  // GTK reports 1 by 1 for a widget it has not allocated yet, so such a size means there is
  // nothing to draw.
  if (width <= 1 || height <= 1 || !gtk_widget_get_mapped(view.widget())) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(view.widget(), cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

} // namespace zelo
