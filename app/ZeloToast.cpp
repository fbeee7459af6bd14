/*
 * Shows a short text over the game view, fades it in and out, and frees itself afterwards. Two
 * GLib timers drive it: one starts the fade-out when the duration is over, the other steps the
 * opacity for whichever fade is running. The object's life hangs on its button: a finished
 * fade-out destroys the button, and the button's destroy signal deletes the toast.
 */
#include "ZeloToast.h"

#include <cmath>

namespace zelo {

namespace {
constexpr double kFadeSeconds = 0.3;
const char* kToastCss =
    "button.toast { background-image: none; background-color: rgba(51,51,51,0.5);"
    " border: 1px solid rgba(128,128,128,0.5); border-radius: 5px; padding: 0;"
    " box-shadow: none; min-height: 0; min-width: 0; }"
    "button.toast label { color: #ffffff; font: bold 16px sans-serif; }";
} // namespace

ZeloToast* ZeloToast::showWithText(GtkOverlay* overlay, int viewWidth, int viewHeight,
                                   const std::string& text) {
  auto* toast = new ZeloToast(text);
  // The duration must be set before show, which reads it once to arm the timer.
  toast->m_nDuration = 2.0;
  toast->show(overlay, viewWidth, viewHeight);
  return toast;
}

ZeloToast::ZeloToast(const std::string& text) : m_sText(text) {
  m_label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(m_label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(m_label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_justify(GTK_LABEL(m_label), GTK_JUSTIFY_CENTER);
  m_pContentView = gtk_button_new();
  gtk_widget_set_name(m_pContentView, "ZeloToast");
  GtkStyleContext* style = gtk_widget_get_style_context(m_pContentView);
  gtk_style_context_add_class(style, "toast");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kToastCss, -1, nullptr);
  // A provider added to a style context does not reach child widgets, so the label needs it as
  // well as the button. Each context holds its own reference, which is why ours can be dropped
  // below.
  for (GtkWidget* widget : {m_pContentView, m_label})
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_container_add(GTK_CONTAINER(m_pContentView), m_label);

  // The size the text needs in the toast's font within 320 points.
  PangoLayout* layout = gtk_widget_create_pango_layout(m_label, text.c_str());
  // Keep this the same as the font in kToastCss, or the measured size will not suit the text as
  // drawn.
  PangoFontDescription* font = pango_font_description_from_string("sans-serif bold 16px");
  pango_layout_set_font_description(layout, font);
  // Pango takes the width in its own units, PANGO_SCALE to a pixel.
  pango_layout_set_width(layout, kWrapWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  pango_font_description_free(font);
  g_object_unref(layout);
  gtk_widget_set_size_request(m_label, width, height);
  gtk_widget_set_size_request(m_pContentView, width + kPadding, height + kPadding);
  // Start alignment on both axes lets the margins set in show act as the box's left and top
  // position.
  gtk_widget_set_halign(m_pContentView, GTK_ALIGN_START);
  gtk_widget_set_valign(m_pContentView, GTK_ALIGN_START);
  gtk_widget_set_opacity(m_pContentView, 0);
  g_signal_connect_swapped(m_pContentView, "pressed", G_CALLBACK(+[](ZeloToast* self) {
                             self->hideAnimation();
                           }), this);
  g_signal_connect(m_pContentView, "destroy", G_CALLBACK(onDestroyed), this);
}

ZeloToast::~ZeloToast() {
  // A timer left running would call back with a deleted toast. The callbacks zero their id when
  // they end, so only live sources are removed here.
  if (m_animation) g_source_remove(m_animation);
  if (m_timeout) g_source_remove(m_timeout);
}

void ZeloToast::show(GtkOverlay* overlay, int viewWidth, int viewHeight) {
  int width = 0, height = 0;
  gtk_widget_get_size_request(m_pContentView, &width, &height);
  // In an 800 x 600 view a 112 x 32 box gets margins 400 - 56 = 344 and 600 - 80 - 16 = 504, which
  // puts its centre 80 above the bottom edge. A box too large for the view is held at 0.
  gtk_widget_set_margin_start(m_pContentView, std::max(0, viewWidth / 2 - width / 2));
  gtk_widget_set_margin_top(m_pContentView, std::max(0, viewHeight - 80 - height / 2));
  gtk_overlay_add_overlay(overlay, m_pContentView);
  gtk_widget_show_all(m_pContentView);
  animate(1.0);
  // Counted from the start of the fade-in, not from its end.
  m_timeout = g_timeout_add(static_cast<guint>(m_nDuration * 1000), onTimeout, this);
}

gboolean ZeloToast::onTimeout(gpointer data) {
  auto* self = static_cast<ZeloToast*>(data);
  self->m_timeout = 0;
  self->hideAnimation();
  return G_SOURCE_REMOVE;
}

void ZeloToast::hideAnimation() { animate(0.0); }

void ZeloToast::animate(double to) {
  // Starting from the present opacity lets a tap during the fade-in turn it round without a jump.
  // A frame timer that is already running is kept and simply follows the new target.
  m_from = gtk_widget_get_opacity(m_pContentView);
  m_to = to;
  m_animationStart = g_get_monotonic_time();
  if (!m_animation) m_animation = g_timeout_add(16, onFrame, this);
}

// Ease-in towards shown, ease-out towards hidden; a finished fade-out
// removes the box.
gboolean ZeloToast::onFrame(gpointer data) {
  auto* self = static_cast<ZeloToast*>(data);
  // Progress comes from the clock, not from a count of frames, so late ticks don't lengthen the
  // fade.
  double t = (g_get_monotonic_time() - self->m_animationStart) / (kFadeSeconds * G_USEC_PER_SEC);
  if (t > 1) t = 1;
  // Halfway through, a fade-in from 0 to 1 stands at opacity 0.25, and a fade-out from 1 to 0 has
  // covered 0.75 of its way and also stands at 0.25.
  double eased = self->m_to > self->m_from ? t * t : 1 - (1 - t) * (1 - t);
  gtk_widget_set_opacity(self->m_pContentView, self->m_from + (self->m_to - self->m_from) * eased);
  if (t < 1) return G_SOURCE_CONTINUE;
  // Must be cleared before dismisToast, which deletes self through the destroy signal; after that
  // call self may not be touched.
  self->m_animation = 0;
  if (self->m_to == 0) self->dismisToast();
  return G_SOURCE_REMOVE;
}

void ZeloToast::dismisToast() { gtk_widget_destroy(m_pContentView); }

void ZeloToast::onDestroyed(GtkWidget*, gpointer data) { delete static_cast<ZeloToast*>(data); }

} // namespace zelo
