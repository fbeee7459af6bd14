/*
 * Paints a drawing area as a switch that mirrors a toggle button. The button holds the only state:
 * each draw reads it afresh, and each toggle merely queues a redraw.
 */
#include "BXSwitchLook.h"

#include <gtk/gtk.h>

#include <cmath>

namespace zelo::BXSwitchLook {

namespace {

void roundedTrack(cairo_t* cr, double width, double height) {
  double radius = height / 2;
  cairo_new_sub_path(cr);
  // Cairo's angles run clockwise on screen, so this arc goes down the right end and the next up
  // the left; the straight edges come from joining them.
  cairo_arc(cr, width - radius, radius, radius, -M_PI / 2, M_PI / 2);
  cairo_arc(cr, radius, radius, radius, M_PI / 2, 3 * M_PI / 2);
  cairo_close_path(cr);
}

gboolean drawSwitchKnob(GtkWidget* knob, cairo_t* cr, gpointer toggle) {
  bool on = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle));
  double width = gtk_widget_get_allocated_width(knob);
  double height = gtk_widget_get_allocated_height(knob);
  roundedTrack(cr, width, height);
  if (on)
    cairo_set_source_rgb(cr, 0x60 / 255.0, 0x36 / 255.0, 0xE7 / 255.0);
  else
    cairo_set_source_rgb(cr, 0xE5 / 255.0, 0xE5 / 255.0, 0xEA / 255.0);
  cairo_fill(cr);
  double radius = height / 2 - 2;
  // In a 44 by 24 area the knob has radius 10, leaving a margin of 2, and is centred at x 32 when
  // on and 12 when off.
  cairo_arc(cr, on ? width - height / 2 : height / 2, height / 2, radius, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  return TRUE;
}

} // namespace

void attach(GtkWidget* toggle, GtkWidget* knob) {
  if (!toggle || !knob || !GTK_IS_TOGGLE_BUTTON(toggle)) return;
  g_signal_connect(knob, "draw", G_CALLBACK(drawSwitchKnob), toggle);
  g_signal_connect_object(toggle, "toggled", G_CALLBACK(gtk_widget_queue_draw), knob, G_CONNECT_SWAPPED);
}

} // namespace zelo::BXSwitchLook
