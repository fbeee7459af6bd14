#pragma once
// A window of the screens: a frame on the host overlay at a level (higher
// levels above), holding a root controller whose view fills it, and the
// controllers presented over it. Where it shows nothing, input passes
// through to the game below; a controller's view on it takes the input
// over its whole area, and a tap there outside a text field ends editing.
//
// A window shows while it is visible and someone holds it (the screen
// host holds none but the main window).
//
// Thread: main.
#include "UIView.h"

#include <memory>

namespace zelo {

class UIViewController;

class UIWindow {
public:
  static constexpr double UIWindowLevelNormal = 0;
  static constexpr double UIWindowLevelAlert = 2000;

  static std::shared_ptr<UIWindow> create(CGRect frame, double level = UIWindowLevelNormal);
  ~UIWindow();
  UIWindow(const UIWindow&) = delete;
  UIWindow& operator=(const UIWindow&) = delete;

  void setRootViewController(std::shared_ptr<UIViewController> controller);
  UIViewController* rootViewController() const { return m_root.get(); }
  // The presented controller farthest up the chain, or the root.
  UIViewController* topViewController() const;

  void makeKeyAndVisible();
  void setHidden(bool hidden);
  bool isHidden() const { return m_hidden; }
  double windowLevel() const { return m_level; }
  void setWindowLevel(double level);
  CGRect frame() const { return m_frame; }
  void setFrame(CGRect frame);
  // The main window keeps the host's full size.
  void setFollowsHostSize(bool follows) { m_followsHost = follows; }

  // The view inside the window that controllers' views are added to.
  UIView view() const { return m_view; }
  GtkWidget* container() const { return m_container; }

private:
  friend class BXScreenHost;
  friend class UIViewController;
  UIWindow(CGRect frame, double level);
  void hostResized();
  void placeContainer();
  void updateInputPassage();

  CGRect m_frame;
  double m_level;
  bool m_hidden = true;
  bool m_followsHost = false;
  GtkWidget* m_container = nullptr; // overlay child, the window's view
  UIView m_view;
  std::shared_ptr<UIViewController> m_root;
};

} // namespace zelo
