#pragma once
// A toast: a short text in a dark rounded box near the bottom of the game
// view. It fades in over 0.3 s, stays two seconds, fades out over 0.3 s and
// is removed; a tap on it starts the fade-out at once. The text wraps at
// 320 points and the box is 12 points wider and taller than the text.
//
// Thread: main. A toast owns itself and goes with its box.
#include <gtk/gtk.h>

#include <string>

namespace zelo {

class ZeloToast {
public:
  // Builds, shows and hands the toast to the overlay; the returned pointer
  // is valid until the toast is removed (tests only).
  static ZeloToast* showWithText(GtkOverlay* overlay, int viewWidth, int viewHeight,
                                 const std::string& text);

  GtkWidget* box() const { return m_pContentView; }
  GtkWidget* label() const { return m_label; }
  void setDuration(double seconds) { m_nDuration = seconds; }
  void hideAnimation();

  static constexpr int kWrapWidth = 320;
  static constexpr int kPadding = 12;

private:
  explicit ZeloToast(const std::string& text);
  ~ZeloToast();
  void show(GtkOverlay* overlay, int viewWidth, int viewHeight);
  void animate(double to);
  static gboolean onFrame(gpointer self);
  static gboolean onTimeout(gpointer self);
  static void onDestroyed(GtkWidget*, gpointer self);
  void dismisToast();

  std::string m_sText;
  GtkWidget* m_pContentView = nullptr;
  GtkWidget* m_label = nullptr;
  double m_nDuration = 2.0;
  double m_from = 0;
  double m_to = 0;
  gint64 m_animationStart = 0;
  guint m_animation = 0;
  guint m_timeout = 0;
};

} // namespace zelo
