/*
 * Each setter replaces one slot or the title and then runs the change callback, so the bar showing
 * this item can be redrawn. Custom views go through hold, which keeps one reference per filled
 * slot. The destructor puts empty views into all three slots to give those references back.
 */
#include "UINavigationItem.h"

#include "UIButton.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
// Bar views are held by the item while they are not on the bar.
void hold(UIView& slot, UIView view) {
  // The new view is referenced before the old one is released, so setting the same view again
  // cannot destroy it in between.
  if (view.widget()) g_object_ref_sink(view.widget());
  if (slot.widget()) g_object_unref(slot.widget());
  slot = view;
}
} // namespace

UINavigationItem::~UINavigationItem() {
  for (UIView* view : {&m_titleView, &m_left.customView, &m_right.customView}) hold(*view, {});
}

void UINavigationItem::setTitleView(UIView view) {
  hold(m_titleView, view);
  changed();
}

void UINavigationItem::setTitle(const std::string& title) {
  m_title = title;
  changed();
}

void UINavigationItem::setLeftBarButtonItem(UIBarButtonItem item) {
  hold(m_left.customView, item.customView);
  changed();
}

void UINavigationItem::setRightBarButtonItem(UIBarButtonItem item) {
  hold(m_right.customView, item.customView);
  changed();
}

UIBarButtonItem UIBarButtonItem::itemWithTarget(std::function<void()> action, const std::string& image,
                                                const std::string& highImage, CGSize size) {
  UIButton button = UIButton::create({});
  UIImage normal = UIImage::imageNamed(image);
  button.setBackgroundImage(normal, UIControlState::Normal);
  button.setBackgroundImage(UIImage::imageNamed(highImage), UIControlState::Highlighted);
  // Only the width decides: {0, 30} also takes the image's size.
  button.setSize(size.width == 0 ? normal.size() : size);
  button.addTarget(std::move(action));
  return {button};
}

} // namespace zelo
