#pragma once
// Helpers of the community screen tests: GTK started once, the main loop
// drained, an offscreen window to hold a screen, and its picture written to
// <build>/screens for a person to look at.
#include <gtk/gtk.h>

#include <string>

namespace zelo::test {

void ensureGtk();
// Runs pending GTK events until none are left.
void pumpGtk();

class OffscreenScreen {
public:
  OffscreenScreen(int width, int height);
  ~OffscreenScreen();
  OffscreenScreen(const OffscreenScreen&) = delete;
  OffscreenScreen& operator=(const OffscreenScreen&) = delete;

  // A GtkFixed filling the window.
  GtkWidget* view() const { return m_fixed; }
  GtkWidget* window() const { return m_window; }
  // Writes <build>/screens/<name>.png; true when written.
  bool screenshot(const std::string& name) const;

private:
  GtkWidget* m_window = nullptr;
  GtkWidget* m_fixed = nullptr;
};

// The first widget below root whose name is id, or null.
GtkWidget* findById(GtkWidget* root, const std::string& id);
std::string labelText(GtkWidget* root, const std::string& id);

} // namespace zelo::test
