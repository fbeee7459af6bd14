#pragma once
// What a controller shows in the navigation bar while it is on top: a title
// view (or a title text), a left and a right item. The navigation
// controller redraws its bar when the top controller's item changes.
//
// Thread: main.
#include "UIView.h"

#include <functional>
#include <string>

namespace zelo {

// A bar item is its custom view.
struct UIBarButtonItem {
  UIView customView;

  // A button whose normal and highlighted backgrounds are images of the
  // application bundle, sized to the normal image when size.width is 0.
  static UIBarButtonItem itemWithTarget(std::function<void()> action, const std::string& image,
                                        const std::string& highImage, CGSize size);
};

class UINavigationItem {
public:
  UINavigationItem() = default;
  ~UINavigationItem();
  UINavigationItem(const UINavigationItem&) = delete;
  UINavigationItem& operator=(const UINavigationItem&) = delete;

  UIView titleView() const { return m_titleView; }
  void setTitleView(UIView view);
  const std::string& title() const { return m_title; }
  void setTitle(const std::string& title);
  const UIBarButtonItem& leftBarButtonItem() const { return m_left; }
  void setLeftBarButtonItem(UIBarButtonItem item);
  const UIBarButtonItem& rightBarButtonItem() const { return m_right; }
  void setRightBarButtonItem(UIBarButtonItem item);

  // Set by the navigation controller showing the item.
  void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
  void changed() {
    if (m_onChange) m_onChange();
  }
  UIView m_titleView;
  std::string m_title;
  UIBarButtonItem m_left;
  UIBarButtonItem m_right;
  std::function<void()> m_onChange;
};

} // namespace zelo
