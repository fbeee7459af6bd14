/*
 * Draws the dots from the clock instead of keeping their sizes: showing notes the start time, one
 * timer asks for a redraw 30 times a second, and each draw works out every dot's scale from the
 * time elapsed. A second timer steps the dots after the title. Dismissing destroys the ring and
 * stops both timers.
 */
#include "BXProgressDP.h"

#include <gtk/gtk.h>

#include <cmath>

namespace zelo {

namespace {
constexpr double kDotSize = 13;
constexpr int kLabelTagThree = 0;

// Eases in and out over t from 0 to 1; the two halves meet at 0.5.
double progressEase(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
} // namespace

BXProgressDP::BXProgressDP(CGRect frame) : m_view(UIView::create(frame)) {
  g_object_ref_sink(m_view.widget());
  m_ring = gtk_drawing_area_new();
  // This own reference keeps m_ring a valid pointer after dismiss destroys the widget, which the
  // destructor's disconnect relies on.
  g_object_ref_sink(m_ring);
  UIView ring(m_ring);
  ring.setFrame(m_view.bounds());
  m_view.addSubview(ring);
  g_signal_connect(m_ring, "draw", G_CALLBACK(draw), this);
}

BXProgressDP::~BXProgressDP() {
  m_timer.invalidate();
  m_frames.invalidate();
  g_signal_handlers_disconnect_by_data(m_ring, this);
  g_object_unref(m_ring);
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

double BXProgressDP::dotScale(int index) const {
  if (!isPulsing()) return 0;
  // Dot 3 starts 3 * 0.7 / 9 = 0.233 s late. At 0.4 s its t is 0.167, its phase 0.238 and its
  // eased value 0.113, so it is drawn at scale 0.887.
  double t = IUIClock::current().now() - m_pulseStart - index * kPulseSeconds / kDots;
  if (t < 0) return 0;
  double phase = std::fmod(t, kPulseSeconds) / kPulseSeconds;
  return 1 - progressEase(phase);
}

// Dot i sits at the top of the ring turned by i * 40 degrees about the
// view's centre.
int BXProgressDP::draw(GtkWidget* widget, void* cairo, BXProgressDP* self) {
  auto* cr = static_cast<cairo_t*>(cairo);
  double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  for (int i = 0; i < kDots; ++i) {
    double scale = self->dotScale(i);
    if (scale <= 0) continue;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, i * 2 * M_PI / kDots);
    // After the turn, up is outward: the dot's centre lies 10 inside the edge, so a height of 60
    // gives a ring of radius 20.
    cairo_translate(cr, 0, 10 - h / 2);
    cairo_arc(cr, 0, 0, kDotSize / 2 * scale, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  return FALSE;
}

void BXProgressDP::show() {
  if (m_ringGone) return;
  m_pulseStart = IUIClock::current().now();
  m_frames.schedule(1.0 / 30, true, [this] { gtk_widget_queue_draw(m_ring); });
}

void BXProgressDP::showWithTitle(const std::string& title) {
  m_title = title;
  show();
  if (m_label) gtk_widget_destroy(m_label.widget());
  m_label = UILabel::create({0, 0, 0, 0}, title + "...");
  gtk_widget_set_name(m_label.widget(), "label");
  m_label.setFont(UIFont::systemFontOfSize(15));
  m_label.setTextColor(UIColor::grayColor());
  m_label.sizeToFit();
  // The tag is the index of the next ending; starting at 0, the first tick writes three dots again
  // before they begin to shrink.
  m_label.setTag(kLabelTagThree);
  m_view.addSubview(m_label);
  m_label.setY(m_view.height() + 8);
  m_label.setCenterX(m_view.width() / 2);
  m_timer.schedule(0.2, true, [this] { changeLable(); });
}

void BXProgressDP::changeLable() {
  if (!m_label) return;
  static const char* const dots[] = {"...", "..", "."};
  int tag = m_label.tag();
  if (tag < 0 || tag > 2) return;
  m_label.setText(m_title + dots[tag]);
  m_label.setTag((tag + 1) % 3);
}

void BXProgressDP::dismiss() {
  m_pulseStart = -1;
  m_frames.invalidate();
  if (m_ring && !m_ringGone) {
    gtk_widget_destroy(m_ring);
    m_ringGone = true;
  }
  if (m_label) {
    gtk_widget_destroy(m_label.widget());
    m_label = UILabel();
  }
  m_timer.invalidate();
}

} // namespace zelo
