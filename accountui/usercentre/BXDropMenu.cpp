/*
 * Shows a title button that opens a list of options beneath it and reports the chosen index.
 * Options and host must be set before the first tap, as the list is built anew from them at each
 * opening. A non-empty list view is the sign that the menu is open.
 */
#include "BXDropMenu.h"

#include "UIImageView.h"

#include <gtk/gtk.h>

namespace zelo {

BXDropMenu::BXDropMenu(CGRect frame, const std::string& title) {
  m_view = UIView::create(frame);
  gtk_widget_set_name(m_view.widget(), "menu");
  m_title = UIButton::create({0, 0, frame.width, frame.height}, title);
  gtk_widget_set_name(m_title.widget(), "menuTitle");
  m_title.setFont(UIFont::boldSystemFontOfSize(12));
  m_title.setTitleColor(UIColor::colorWithRGBA(1.0f / 3, 1.0f / 3, 1.0f / 3, 1));
  m_title.setTitleEdgeInsets({0, 15, 0, 0});
  // The callback holds this object's address, so the menu must stay in place while its widgets can
  // be tapped.
  m_title.addTarget([this] { toggle(); });
  m_view.addSubview(m_title);
  m_view.addSubview(
      UIImageView::create({frame.width - 15, (frame.height - 15) / 2, 15, 15}, UIImage::sdkImageNamed("bx_tab_autoArrow.png")));
}

void BXDropMenu::setOptions(std::vector<std::string> options, double optionHeight, UIView host, CGPoint origin) {
  m_options = std::move(options);
  m_optionHeight = optionHeight;
  m_host = host;
  m_origin = origin;
}

void BXDropMenu::toggle() {
  if (m_list) return close();
  if (!m_host) return;
  double width = m_view.width();
  // Placed in the host's coordinates, directly under the title. Three options of height 30 give a
  // list 90 high with rows at 0, 30 and 60.
  m_list = UIView::create({m_origin.x, m_origin.y + m_view.height(), width, m_optionHeight * m_options.size()});
  gtk_widget_set_name(m_list.widget(), "menuList");
  m_list.setBackgroundColor(UIColor::colorWithRGBA(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1));
  for (size_t i = 0; i < m_options.size(); ++i) {
    // Rows are one unit shorter than their step, which leaves a line of the list's background
    // between them.
    UIButton option = UIButton::create({0, m_optionHeight * i, width, m_optionHeight - 1}, m_options[i]);
    gtk_widget_set_name(option.widget(), ("menuOption" + std::to_string(i)).c_str());
    option.setFont(UIFont::systemFontOfSize(12));
    option.setTitleColor(UIColor::colorWithRGBA(1.0f / 3, 1.0f / 3, 1.0f / 3, 1));
    int index = static_cast<int>(i);
    option.addTarget([this, index] { choose(index); });
    m_list.addSubview(option);
  }
  m_host.addSubview(m_list);
}

void BXDropMenu::choose(int index) {
  // Checked against the current options, which may have been replaced by a shorter set while the
  // list was open.
  if (index < 0 || static_cast<size_t>(index) >= m_options.size()) return;
  m_title.setTitle(m_options[static_cast<size_t>(index)]);
  close();
  // Called last, when the title is updated and the list is closed, so the handler finds the menu
  // settled.
  if (onSelect) onSelect(index);
}

void BXDropMenu::close() {
  if (m_list) m_list.removeFromSuperview();
  m_list = UIView();
}

} // namespace zelo
