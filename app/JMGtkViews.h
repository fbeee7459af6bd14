#pragma once
// The native views of the window, as GTK widgets laid over the game view:
// the launch overlay, alerts (a box with the title "alert", the text and
// an "OK" button, centred over the game) and toasts.
//
// Thread: main.
#include "INativeViews.h"
#include "LaunchView.h"

#include <gtk/gtk.h>

#include <memory>

namespace zelo {

class JMGtkViews : public INativeViews {
public:
  // The launch overlay is laid over the game view at once.
  JMGtkViews(GtkOverlay* overlay, int viewWidth, int viewHeight, const std::string& bundleDir);
  ~JMGtkViews() override;
  JMGtkViews(const JMGtkViews&) = delete;
  JMGtkViews& operator=(const JMGtkViews&) = delete;

  void showAlert(const std::string& text, std::function<void()> dismissed) override;
  void updateAlert(const std::string& text) override;
  void showToast(const std::string& text) override;
  void setLaunchTips(const std::vector<std::string>& tips) override;
  void setLaunchPercent(int64_t percent) override;
  void setLaunchFontColor(const std::string& hex) override;
  void setLaunchBackgroundColor(const std::string& hex) override;
  void showLaunchText(bool show) override;
  void hideLaunch() override;
  void setWindowTitle(const std::string& title) override;
  void setFullscreen(bool on) override;
  void setCursor(const std::string& name) override;

  LaunchView& launchView() { return *m_launchView; }
  // The game view turned: toasts are placed in the new size.
  void resize(int width, int height) {
    m_width = width;
    m_height = height;
  }

private:
  GtkWindow* window() const;
  void watchAlertMessage(GtkWidget* message);

  GtkOverlay* m_overlay;
  int m_width;
  int m_height;
  std::unique_ptr<LaunchView> m_launchView;
  std::string m_programTitle;
  std::string m_cursor;
  // The text of the newest alert, null once it is gone (a weak pointer).
  GtkWidget* m_alertMessage = nullptr;
};

} // namespace zelo
