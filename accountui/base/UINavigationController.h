#pragma once
// A stack of controllers under a navigation bar. Children fill the whole
// view; the bar lies over their top 64 points (BXScreenMetrics) unless it
// is hidden, as a translucent bar does, so screens place their content
// below it themselves. The bar shows the top controller's navigation item:
// left item at the left, title view (or a bold title text) centred, right
// item at the right, all centred in the bar's lower 44 points, and a
// one-pixel shadow line under it.
//
// Thread: main.
#include "UIImage.h"
#include "UIViewController.h"

#include <vector>

namespace zelo {

class UINavigationController : public UIViewController {
public:
  explicit UINavigationController(std::shared_ptr<UIViewController> root = nullptr);
  ~UINavigationController() override;

  virtual void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
  virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  void popToRootViewControllerAnimated(bool animated);
  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_stack; }
  UIViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

  UIView navigationBar();
  void setNavigationBarHidden(bool hidden, bool animated);
  bool isNavigationBarHidden() const { return m_barHidden; }
  void setShadowImage(const UIImage& image);
  void setBarTintColor(const UIColor& colour);
  void setTitleColor(const UIColor& colour);
  // True while a push or pop is under way.
  bool isTransitioning() const { return m_transitions > 0; }
  // Runs after every change of the stack (a tab bar hides itself for
  // controllers that ask).
  void setOnStackChanged(std::function<void()> onChange) { m_onStackChanged = std::move(onChange); }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  // Keys go to the top screen; Escape it does not take is its back button.
  bool escapePressed() override;
  bool returnPressed() override;

private:
  void showTop();
  void refreshBar();
  void placeChild(UIViewController& child);
  void transitionFinished(std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to,
                          bool animated);

  std::vector<std::shared_ptr<UIViewController>> m_stack;
  UIView m_bar;
  UIView m_shadow;
  UIView m_defaultTitle;
  UIColor m_titleColour = UIColor::blackColor();
  bool m_barHidden = false;
  int m_transitions = 0;
  std::function<void()> m_onStackChanged;
};

} // namespace zelo
