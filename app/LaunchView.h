#pragma once
// The launch overlay: the launch screen ("ui/LaunchScreen.ui" of the
// bundle, its root widget "view") laid over the game view while the game
// loads. Its labels show a loading line, a tip rotating every second and,
// once the script has reported progress, the percentage; at 100% or when asked it hides, never sooner than two
// seconds after it was created. A hidden overlay is not shown again.
//
// Thread: main.
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class LaunchView {
public:
  // Adds the overlay to the window's overlay; view() is null when the
  // launch screen cannot be loaded (logged).
  LaunchView(GtkOverlay* overlay, const std::string& uiFile);
  ~LaunchView();
  LaunchView(const LaunchView&) = delete;
  LaunchView& operator=(const LaunchView&) = delete;

  // "#RRGGBB" or "0XRRGGBB" with blanks around, any case; anything else is
  // the clear colour.
  static GdkRGBA colorWithHexString(const std::string& text);

  void setTips(const std::vector<std::string>& tips) { m_tips = tips; }
  void setPercent(int64_t percent);
  void setFontColor(const std::string& hex);
  void setBackgroundColor(const std::string& hex);
  void showTextInfo(bool show);
  void hide();

  GtkWidget* view() const { return m_view; }
  GtkWidget* title() const { return m_title; }
  bool shown() const { return m_view && gtk_widget_get_parent(m_view); }
  int64_t percent() const { return m_percent; }

private:
  static gboolean onTick(gpointer self);
  static gboolean onHide(gpointer self);
  std::vector<GtkWidget*> labels() const;
  void setLabels(const std::string& text);
  void setCss();
  void remove();

  GtkWidget* m_view = nullptr;
  GtkWidget* m_title = nullptr; // owned by m_view
  GtkCssProvider* m_style = nullptr;
  bool m_styled = false;
  std::string m_fontCss = "color: #ffffff;";
  std::string m_backgroundCss = "background-color: #000000;";
  std::vector<std::string> m_tips;
  int64_t m_percent = 0;
  bool m_progressReported = false;
  size_t m_index = 0;
  gint64 m_startTime;
  guint m_timer = 0;
  std::vector<guint> m_hides;
};

} // namespace zelo
