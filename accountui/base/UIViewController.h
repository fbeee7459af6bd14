#pragma once
// A screen: a controller owning a view, shown as a window's root, presented
// over another controller, or as a child of a navigation controller.
// Controllers are made with std::make_shared and held by whoever shows them
// (window, presenter, navigation stack); a request's reply that may come
// after the screen is gone captures weakSelf(this).
//
// The view is made on first use: loadView builds a plain view of the host's
// size, or, for a controller made with a layout name, loads "<name>.ui"
// from the SDK resource folder (root object "view", else its last
// top-level widget); outlet(id) finds the layout's widgets by id. Then
// viewDidLoad runs.
//
// Transitions (present, dismiss, push, pop) change what is shown at once;
// the "did" callbacks and completions run after the transition: 0.3 s on
// the clock when animated, else in the next turn of the main loop.
//
// Thread: main.
#include "BXBusyControls.h"
#include "UINavigationItem.h"
#include "UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GObject GObject;
typedef struct _GtkBuilder GtkBuilder;

namespace zelo {

class UINavigationController;
class UIWindow;

enum class UIModalPresentationStyle { FullScreen, OverFullScreen };
enum class UIInterfaceOrientationMask { Portrait = 2, Landscape = 24, All = 30 };

class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
  static constexpr double kTransitionSeconds = 0.3;

  UIViewController() = default;
  explicit UIViewController(std::string nibName) : m_nibName(std::move(nibName)) {}
  virtual ~UIViewController();
  UIViewController(const UIViewController&) = delete;
  UIViewController& operator=(const UIViewController&) = delete;

  UIView view();
  bool isViewLoaded() const { return m_view.widget() != nullptr; }
  const std::string& nibName() const { return m_nibName; }
  // A widget of the layout (or of the view) by id; empty when missing.
  UIView outlet(const std::string& id);
  template <typename T> T outletAs(const std::string& id) { return T(outlet(id).widget()); }
  // Any object of the layout by id (adjustments, models).
  GObject* nibObject(const std::string& id);

  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}
  // After the view was given a new size.
  virtual void viewDidLayoutSubviews() {}
  // Whether touches on the view's empty parts stop there (a screen) or go
  // through to the game below (the screens' own root on the main window).
  virtual bool catchesTouches() const { return true; }
  // Escape and Enter on a screen that takes touches, where no control of it
  // took the key: true when the screen acted on it. A screen takes the
  // keyboard from the game as it shows.
  virtual bool escapePressed() { return false; }
  virtual bool returnPressed() { return false; }

  const std::string& title() const { return m_title; }
  virtual void setTitle(const std::string& title);
  UINavigationItem& navigationItem() { return m_navigationItem; }
  bool hidesBottomBarWhenPushed = false;
  UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::OverFullScreen;

  UINavigationController* navigationController() const;
  UIViewController* parentViewController() const { return m_parent; }
  // A controller whose view this one shows in its own (a page of a paged
  // container): it finds the navigation controller and window through this
  // one. It forgets this parent when this one goes.
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  UIViewController* presentingViewController() const { return m_presenting; }
  UIViewController* presentedViewController() const { return m_presented.get(); }
  // The window showing this controller, through parents and presenters.
  UIWindow* window() const;

  // Presents over the top of this controller's presented chain, filling the
  // window.
  virtual void presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                                     std::function<void()> completion = {});
  // Closes what this controller presents, or, when it presents nothing,
  // this controller itself (with what it presents).
  virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});

  virtual bool shouldAutorotate() const { return true; }
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const { return UIInterfaceOrientationMask::All; }

  // Whether the last transition this controller ran was animated (tests).
  bool lastTransitionAnimated() const { return m_lastAnimated; }

  // The screen's controls that claim, send or pay: each busy until its reply.
  BXBusyControls& busyControls() { return m_busyControls; }

  template <typename T> std::weak_ptr<T> weakSelf(T* self) {
    return std::weak_ptr<T>(std::static_pointer_cast<T>(self->shared_from_this()));
  }

protected:
  friend class UINavigationController;
  friend class UIWindow;
  // Runs then after the transition (see above), holding the controllers.
  void afterTransition(bool animated, std::function<void()> then);
  // The view as placed on a window: wrapped in an input catcher.
  GtkWidget* windowView();
  void setParent(UIViewController* parent) { m_parent = parent; }
  void attachToWindow(UIWindow* window);
  void detachFromWindow();
  void layoutInWindow();
  // Sets the view's frame and lets the screen lay out.
  void placeView(CGRect frame);
  // Gives the keyboard to this screen when it takes touches.
  void takeKeyFocus();

private:
  void removeFromWindow();

  std::string m_nibName;
  std::string m_title;
  UIView m_view;
  GtkBuilder* m_builder = nullptr;
  GtkWidget* m_catcher = nullptr;
  UINavigationItem m_navigationItem;
  UIViewController* m_parent = nullptr;
  std::vector<std::weak_ptr<UIViewController>> m_children;
  UIViewController* m_presenting = nullptr;
  std::shared_ptr<UIViewController> m_presented;
  UIWindow* m_window = nullptr;
  bool m_lastAnimated = false;
  BXBusyControls m_busyControls;
};

} // namespace zelo
