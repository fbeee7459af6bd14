#include "BXBusyIndicator.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr const char* kName = "BXBusyIndicator";
constexpr double kBox = 80;
} // namespace

UIView BXBusyIndicator::HUDForView(UIView view) { return view.subviewNamed(kName); }

// The event box over the whole view keeps taps from the controls below. It
// has a window of its own, so it is drawn above controls that have theirs
// (a scrolled card) and not under them; it paints no background itself.
UIView BXBusyIndicator::showHUDAddedTo(UIView view, bool) {
  if (!view || !GTK_IS_FIXED(view.widget())) return {};
  if (UIView existing = HUDForView(view)) return existing;
  GtkWidget* cover = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(cover), TRUE);
  gtk_widget_set_app_paintable(cover, TRUE);
  gtk_widget_set_name(cover, kName);
  UIView coverView(cover);
  coverView.setFrame(view.bounds());
  UIView box = UIView::create({(view.width() - kBox) / 2, (view.height() - kBox) / 2, kBox, kBox});
  box.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.7f));
  box.setLayerCornerRadius(8);
  GtkWidget* spinner = gtk_spinner_new();
  UIView(spinner).setFrame({20, 20, 40, 40});
  box.addSubview(UIView(spinner));
  gtk_spinner_start(GTK_SPINNER(spinner));
  UIView inner = UIView::create(view.bounds());
  inner.addSubview(box);
  gtk_container_add(GTK_CONTAINER(cover), inner.widget());
  view.addSubview(coverView);
  return coverView;
}

bool BXBusyIndicator::hideHUDForView(UIView view, bool) {
  UIView hud = HUDForView(view);
  if (!hud) return false;
  gtk_widget_destroy(hud.widget());
  return true;
}

} // namespace zelo
