#pragma once
// A test's stage for account screens: a GTK window of a phone's size whose
// overlay stands for the game window (a grey game view below), attached as
// the screens' host, with a manual clock installed. Screens are driven by
// widget id (GtkBuilder id or widget name) across every window on the
// overlay, time is stepped with advance(), and screenshot() writes what the
// overlay shows to <build>/screens/<Name>.png.
//
// Linking the fixture also gives the program its main (GTK set up before
// the tests run).
//
// Thread: main (the test's).
#include "BXScreenHost.h"
#include "JMManualClock.h"
#include "UIButton.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zelo::test {

class BXScreenFixture : public ::testing::Test {
protected:
  explicit BXScreenFixture(int width = 375, int height = 667);
  ~BXScreenFixture() override;

  // Runs what GTK and the screens' main queue have pending, without moving
  // the manual clock.
  void pump();
  // Moves the clock (firing due timers), then pumps.
  void advance(double seconds);
  // Pumps until done() holds, at most timeoutMs of real time (network
  // replies); the clock does not move.
  bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

  // The first widget with the id on any window, or an empty view.
  UIView find(const std::string& id);
  // Clicks a button by id; false when there is none or it is insensitive.
  bool click(const std::string& id);
  // Presses and releases the pointer's first button at (x, y) of the view,
  // through the display server, as a player's click: whatever lies on top
  // there gets it.
  bool pointerClick(UIView view, int x, int y);
  // Types into a text field by id (replaces its text).
  bool type(const std::string& id, const std::string& text);
  // A label's or field's text, or a drawn button's current title.
  std::string text(const std::string& id);
  // Shown: the widget and its parents are visible and mapped.
  bool visible(const std::string& id);

  // Makes controller the root of a new full-screen window and shows it.
  std::shared_ptr<UIWindow> showInWindow(std::shared_ptr<UIViewController> controller);
  // Presents controller over a plain root in the main window.
  void present(std::shared_ptr<UIViewController> controller, bool animated = false);
  UIViewController& root();
  UIView rootView() { return root().view(); }

  struct DrawnColour {
    int red, green, blue;
    bool operator==(const DrawnColour&) const = default;
  };
  // The colour GTK draws at (x, y) of the widget, over white.
  static DrawnColour drawnAt(GtkWidget* widget, int x, int y);

  // Writes the overlay's picture to <build>/screens/<name>.png, after the
  // layout check (BXLayoutCheck) of what the overlay shows, whose faults
  // fail the test.
  bool screenshot(const std::string& name);

  JMManualClock& clock() { return m_clock; }
  BXScreenHost& host() { return BXScreenHost::shared(); }
  GtkWidget* toplevel() const { return m_window; }
  int width() const { return m_width; }
  int height() const { return m_height; }

private:
  int m_width;
  int m_height;
  JMManualClock m_clock;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_overlay = nullptr;
  std::shared_ptr<UIViewController> m_root;
};

} // namespace zelo::test
