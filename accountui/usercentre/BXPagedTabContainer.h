#pragma once
// The paged tab container of the welfare and guides tabs: a rounded strip of
// tab buttons over a horizontally paging scroll view with one page per tab.
// A page's view is made and added the first time the player reaches it, so
// a page never reached sends no request. A tap on a tab moves the pages; a
// swipe that comes to rest selects the matching tab. Thread: main.
#include "UIButton.h"
#include "UIView.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class BXPagedTabContainer {
public:
  struct Style {
    std::vector<std::string> titles;
    // 0: the view's width less 64.
    double stripWidth = 0;
  };

  // pages: the container's child controllers, in page order.
  BXPagedTabContainer(Style style, std::vector<std::shared_ptr<UIViewController>> pages);

  // Adds the strip and the scroll view to view and loads page 0.
  void build(UIView view);

  void doBtnClick(UIButton button);
  // The container shows again: so does its page now in view.
  void shownAgain() { scrollViewDidEndScrollingAnimation(); }
  void scrollViewDidEndScrollingAnimation();
  void scrollViewDidEndDecelerating();
  // A swipe that came to rest at offset x (snapped to a page).
  void swipeTo(double offsetX);

  UIView topView() const { return m_topView; }
  UIView scrollView() const { return m_scrollView; }
  UIButton nowBtn() const { return m_nowBtn; }
  double contentOffsetX() const { return m_offsetX; }
  UIButton button(int index) const;

private:
  void makeTopView();
  void makeScrollView();
  void setContentOffsetX(double x);
  void hookSwipe();

  Style m_style;
  std::vector<std::shared_ptr<UIViewController>> m_pages;
  UIView m_view;
  UIView m_topView;
  UIView m_scrollView;
  UIView m_content;
  UIButton m_nowBtn;
  double m_offsetX = 0;
  double m_dragStartX = 0;
};

} // namespace zelo
