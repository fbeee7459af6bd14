#pragma once
// The native views the host lays over the game view: the launch overlay,
// alerts and toasts. The window's views implement it with GTK widgets; a
// headless run has none (JMHeadlessViews).
//
// Thread: main, every method.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelo {

class INativeViews {
public:
  virtual ~INativeViews() = default;

  // An alert with the title "alert", the text and one button "OK";
  // dismissed runs once the player closed it.
  virtual void showAlert(const std::string& text, std::function<void()> dismissed) = 0;
  // The alert on screen, if any, shows text instead of its own.
  virtual void updateAlert(const std::string& text) { (void)text; }
  // A toast near the bottom of the game view for two seconds.
  virtual void showToast(const std::string& text) = 0;

  // The launch overlay: a loading line of rotating tips and a percentage.
  virtual void setLaunchTips(const std::vector<std::string>& tips) = 0;
  virtual void setLaunchPercent(int64_t percent) = 0;
  virtual void setLaunchFontColor(const std::string& hex) = 0;
  virtual void setLaunchBackgroundColor(const std::string& hex) = 0;
  virtual void showLaunchText(bool show) = 0;
  virtual void hideLaunch() = 0;

  // The window's own, where there is one: its title (empty gives back the
  // program's), full screen, and the pointer over the game by a page's
  // cursor name ("auto", "pointer", "crosshair", "none"...).
  virtual void setWindowTitle(const std::string& title) { (void)title; }
  virtual void setFullscreen(bool on) { (void)on; }
  virtual void setCursor(const std::string& name) { (void)name; }
};

} // namespace zelo
