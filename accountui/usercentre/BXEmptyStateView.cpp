/*
 * Builds a fixed-size placeholder whose picture takes the top 95 units and whose centred grey
 * caption takes the last 20, with a gap of 5 between them.
 */
#include "BXEmptyStateView.h"

#include "UIImageView.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

UIView BXEmptyStateView::create(const std::string& text) {
  UIView view = UIView::create({0, 0, 200, 120});
  gtk_widget_set_name(view.widget(), "tempView");
  // 120 wide in a box of 200, so 40 on the left centres it.
  view.addSubview(UIImageView::create({40, 0, 120, 95}, UIImage::sdkImageNamed("bx_tab_noPic.png")));
  UILabel label = UILabel::create({0, 100, 200, 20}, text);
  gtk_widget_set_name(label.widget(), "tempLabel");
  label.setTextColor(UIColor::colorWithRGBA(1.0f / 3, 1.0f / 3, 1.0f / 3, 1));
  label.setTextAlignment(NSTextAlignment::Center);
  label.setFont(UIFont::systemFontOfSize(14));
  view.addSubview(label);
  return view;
}

} // namespace zelo
