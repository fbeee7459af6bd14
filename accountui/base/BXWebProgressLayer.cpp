/*
 * Draws a line whose length follows m_strokeEnd on a GTK drawing area. The repeating timer is set
 * up paused, startLoad sets it going and each tick runs pathChanged. finishedLoad ends the timer,
 * fills the line and has the widget removed after a short delay.
 */
#include "BXWebProgressLayer.h"

#include "IUIClock.h"

#include <gtk/gtk.h>

namespace zelo {

BXWebProgressLayer::BXWebProgressLayer(CGRect frame) {
  m_view = UIView(gtk_drawing_area_new());
  // Sinking the floating reference makes this object an owner, so the widget pointer stays valid
  // for the destructor even after finishedLoad took it out of its parent.
  g_object_ref_sink(m_view.widget());
  m_view.setFrame(frame);
  g_signal_connect(m_view.widget(), "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, BXWebProgressLayer* self) {
                     double width = gtk_widget_get_allocated_width(widget);
                     cairo_set_source_rgba(cr, 1, 127.0 / 255, 0, 1);
                     cairo_set_line_width(cr, 2);
                     cairo_move_to(cr, 0, 2);
                     cairo_line_to(cr, width * self->m_strokeEnd, 2);
                     cairo_stroke(cr);
                     return FALSE;
                   }),
                   this);
  m_timer.schedule(0.03, true, [this] { pathChanged(); });
  // Paused rather than invalidated, since resuming an invalidated timer does nothing.
  m_timer.pause();
}

BXWebProgressLayer::~BXWebProgressLayer() {
  closeTimer();
  g_signal_handlers_disconnect_by_data(m_view.widget(), this);
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

void BXWebProgressLayer::startLoad() { m_timer.resumeWithTimeInterval(0.03); }

void BXWebProgressLayer::pathChanged() {
  if (m_strokeEnd >= 0.97) {
    m_timer.pause();
    return;
  }
  m_strokeEnd += m_plusWidth;
  // The first 0.8 takes about 80 ticks, or 2.4 s; the slow part up to 0.97 takes about 160 more,
  // near 5 s.
  if (m_strokeEnd > 0.8) m_plusWidth = 0.001;
  gtk_widget_queue_draw(m_view.widget());
}

void BXWebProgressLayer::finishedLoad() {
  closeTimer();
  m_strokeEnd = 1;
  gtk_widget_queue_draw(m_view.widget());
  GtkWidget* widget = m_view.widget();
  // The delayed callback may run after this object is gone, so it holds a weak reference to the
  // widget and not this.
  GWeakRef* weak = g_new0(GWeakRef, 1);
  g_weak_ref_init(weak, widget);
  dispatchAfter(0.25, [weak] {
    if (auto* alive = static_cast<GtkWidget*>(g_weak_ref_get(weak))) {
      gtk_widget_hide(alive);
      if (GtkWidget* parent = gtk_widget_get_parent(alive)) gtk_container_remove(GTK_CONTAINER(parent), alive);
      g_object_unref(alive);
    }
    g_weak_ref_clear(weak);
    g_free(weak);
  });
}

void BXWebProgressLayer::closeTimer() { m_timer.invalidate(); }

} // namespace zelo
