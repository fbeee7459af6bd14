/*
 * Loads the launch screen from a GtkBuilder file, lays it over the given overlay and keeps its
 * labels, colours and removal up to date. A one-second timer rotates the tips through onTick(),
 * while setPercent() writes the labels at once and asks for the hiding at 100. hide() either
 * removes the view directly or leaves that to a timer, and both ways end in remove(). The timers
 * carry a bare pointer to the object, so their ids are kept and cancelled in the destructor.
 */
#include "LaunchView.h"

#include "JMLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zelo {

namespace {
// In microseconds, the unit of g_get_monotonic_time().
constexpr gint64 kMinimumShowUs = 2 * G_USEC_PER_SEC;

std::string cssOf(const GdkRGBA& colour) {
  char css[64];
  // Adding 0.5 before the cast rounds to the nearest step: 128 / 255.0 comes back as 128, not 127.
  snprintf(css, sizeof css, "rgba(%d,%d,%d,%g)", static_cast<int>(colour.red * 255 + 0.5),
           static_cast<int>(colour.green * 255 + 0.5), static_cast<int>(colour.blue * 255 + 0.5),
           colour.alpha);
  return css;
}
} // namespace

LaunchView::LaunchView(GtkOverlay* overlay, const std::string& uiFile)
    : m_startTime(g_get_monotonic_time()) {
  GtkBuilder* builder = gtk_builder_new();
  GError* error = nullptr;
  if (gtk_builder_add_from_file(builder, uiFile.c_str(), &error)) {
    m_view = GTK_WIDGET(gtk_builder_get_object(builder, "view"));
    GObject* title = gtk_builder_get_object(builder, "title");
    m_title = title && GTK_IS_WIDGET(title) ? GTK_WIDGET(title) : nullptr;
  } else {
    JM_LOG_ERROR("LaunchView cannot load %s: %s", uiFile.c_str(), error->message);
    g_error_free(error);
  }
  if (m_view) {
    // The builder owns what it built, so this reference keeps the view alive after the builder is
    // released and, later, after the overlay has let go of it.
    g_object_ref(m_view);
    m_style = gtk_css_provider_new();
    setCss();
    gtk_overlay_add_overlay(overlay, m_view);
    gtk_widget_show_all(m_view);
    onTick(this);
    m_timer = g_timeout_add(1000, onTick, this);
  }
  g_object_unref(builder);
}

LaunchView::~LaunchView() {
  if (m_timer) g_source_remove(m_timer);
  for (guint hide : m_hides) g_source_remove(hide);
  if (m_view) g_object_unref(m_view);
  if (m_style) g_object_unref(m_style);
}

GdkRGBA LaunchView::colorWithHexString(const std::string& text) {
  GdkRGBA clear{0, 0, 0, 0};
  std::string s = text;
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
  // Upper case first, so that one test below finds both "0x" and "0X".
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() < 6) return clear;
  if (s.rfind("0X", 0) == 0) s.erase(0, 2);
  if (s.rfind("#", 0) == 0) s.erase(0, 1);
  if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isxdigit(c) != 0;
      }))
    return clear;
  // Two hex digits become 0 to 1: "#FF8000" gives 1.0, 128 / 255 = 0.502 and 0.0.
  auto pair = [&](int at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
  return GdkRGBA{pair(0), pair(2), pair(4), 1.0};
}

// Only direct children of the view are found; the pointers are borrowed, and freeing the list
// leaves the widgets alone.
std::vector<GtkWidget*> LaunchView::labels() const {
  std::vector<GtkWidget*> found;
  if (!m_view) return found;
  GList* children = gtk_container_get_children(GTK_CONTAINER(m_view));
  for (GList* at = children; at; at = at->next)
    if (GTK_IS_LABEL(at->data)) found.push_back(GTK_WIDGET(at->data));
  g_list_free(children);
  return found;
}

void LaunchView::setLabels(const std::string& text) {
  for (GtkWidget* label : labels()) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

gboolean LaunchView::onTick(gpointer data) {
  auto* self = static_cast<LaunchView*>(data);
  if (self->m_tips.empty()) return G_SOURCE_CONTINUE;
  // Wraps after the last tip, and also covers setTips() having put in a shorter list while the
  // index stayed.
  if (self->m_index >= self->m_tips.size()) self->m_index = 0;
  // A tip is not a progress report: the percentage follows it only once the
  // script has reported progress.
  std::string tip = self->m_tips[self->m_index];
  if (self->m_progressReported) tip += "(%" + std::to_string(self->m_percent) + ")";
  self->setLabels(tip);
  ++self->m_index;
  return G_SOURCE_CONTINUE;
}

void LaunchView::setPercent(int64_t percent) {
  // 150 counts as 100 and therefore hides the view; -5 counts as 0.
  m_percent = std::clamp<int64_t>(percent, 0, 100);
  m_progressReported = true;
  if (!m_tips.empty()) {
    // The index is not advanced here, so frequent progress reports do not speed up the rotation.
    if (m_index >= m_tips.size()) m_index = 0;
    setLabels(m_tips[m_index] + "(" + std::to_string(m_percent) + "%)");
  }
  if (m_percent == 100) hide();
}

void LaunchView::setCss() {
  if (!m_view) return;
  std::string css = "box { " + m_backgroundCss + " } label { " + m_fontCss + " }";
  // Loading replaces the provider's earlier rules, so the widgets that already have it take the
  // new colours, and it needs attaching only once.
  gtk_css_provider_load_from_data(m_style, css.c_str(), -1, nullptr);
  if (m_styled) return;
  m_styled = true;
  // The title takes the loading line's colour: the theme's own dark text
  // would not be read on the launch screen's black.
  std::vector<GtkWidget*> styled = labels();
  styled.push_back(m_view);
  if (m_title) styled.push_back(m_title);
  for (GtkWidget* widget : styled)
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(m_style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void LaunchView::setFontColor(const std::string& hex) {
  m_fontCss = "color: " + cssOf(colorWithHexString(hex)) + ";";
  setCss();
}

void LaunchView::setBackgroundColor(const std::string& hex) {
  m_backgroundCss = "background-color: " + cssOf(colorWithHexString(hex)) + ";";
  setCss();
}

void LaunchView::showTextInfo(bool show) {
  for (GtkWidget* label : labels()) gtk_widget_set_visible(label, show);
}

void LaunchView::hide() {
  gint64 elapsed = g_get_monotonic_time() - m_startTime;
  if (elapsed >= kMinimumShowUs) {
    remove();
    return;
  }
  // Rounds up to whole milliseconds so the timer cannot fire early: 500000 us elapsed leaves 1500
  // ms, and 1999999 us leaves 1 ms, not 0.
  guint ms = static_cast<guint>((kMinimumShowUs - elapsed + 999) / 1000);
  m_hides.push_back(g_timeout_add(ms, onHide, this));
}

gboolean LaunchView::onHide(gpointer data) {
  auto* self = static_cast<LaunchView*>(data);
  guint id = g_source_get_id(g_main_current_source());
  // Returning G_SOURCE_REMOVE ends this source, so its id must leave the list or the destructor
  // would remove a source that is gone.
  self->m_hides.erase(std::find(self->m_hides.begin(), self->m_hides.end(), id));
  self->remove();
  return G_SOURCE_REMOVE;
}

void LaunchView::remove() {
  if (m_timer) g_source_remove(m_timer);
  m_timer = 0;
  // Several hides may be pending; the first takes the view down and the later ones stop here.
  if (!shown()) return;
  gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(m_view)), m_view);
  JM_LOG_INFO("LaunchView::remove the launch screen is down");
}

} // namespace zelo
