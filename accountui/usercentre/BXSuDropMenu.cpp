/*
 * Shows a title button and, when toggled, builds a column of option buttons in a host view. The
 * options view exists only while the menu is open, so m_list serves as the open state too. Tapping
 * an option goes through choose, which updates the title, folds the column and then reports the
 * index.
 */
#include "BXSuDropMenu.h"

#include <gtk/gtk.h>

namespace zelo {

BXSuDropMenu::BXSuDropMenu(CGRect frame, const std::string& title, Chosen chosen) : m_chosen(std::move(chosen)) {
  m_button = UIButton::create(frame, title);
  gtk_widget_set_name(m_button.widget(), "menu");
  m_button.setFont(UIFont::systemFontOfSize(12, 700));
  m_button.setTitleColor(UIColor::colorWithHexString("#333333"));
  m_button.setImage(UIImage::sdkImageNamed("bx_tab_autoArrow.png"));
  m_button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Right, 4);
}

void BXSuDropMenu::setTitle(const std::string& title) { m_button.setTitle(title); }

std::string BXSuDropMenu::title() const { return m_button.title(UIControlState::Normal); }

// The column belongs to the host, not to the button, so hiding the button alone would leave it on
// screen.
void BXSuDropMenu::setHidden(bool hidden) {
  if (hidden) close();
  m_button.setHidden(hidden);
}

void BXSuDropMenu::toggle(UIView host) {
  if (m_list) return close();
  if (!host) return;
  CGRect anchor = m_button.frame();
  UIView parent = m_button.superview();
  // The button's frame is relative to its parent, so the parent's offset is added once. This fits
  // a parent lying directly in host: a button at y 5, 30 high, in a parent at y 64 opens the
  // column at 99.
  double x = anchor.x + (parent ? parent.x() : 0);
  double y = anchor.maxY() + (parent ? parent.y() : 0);
  m_list = UIView::create({x, y, anchor.width, kOptionHeight * static_cast<double>(m_options.size())});
  gtk_widget_set_name(m_list.widget(), "menuOptions");
  m_list.setBackgroundColor(UIColor::whiteColor());
  m_list.setLayerBorderWidth(1, UIColor::colorWithRGBA(240 / 255.f, 240 / 255.f, 240 / 255.f, 1));
  for (size_t i = 0; i < m_options.size(); ++i) {
    UIButton option = UIButton::create({0, kOptionHeight * static_cast<double>(i), anchor.width, kOptionHeight},
                                       m_options[i]);
    option.setFont(UIFont::systemFontOfSize(12));
    option.setTitleColor(UIColor::colorWithHexString("#333333"));
    // Captures this, so the menu must stay at its address while the column is open.
    option.addTarget([this, i] { choose(i); });
    m_list.addSubview(option);
  }
  host.addSubview(m_list);
}

void BXSuDropMenu::close() {
  if (!m_list) return;
  m_list.removeFromSuperview();
  m_list = UIView();
}

// The index is checked again because setOptions can shorten the options while the column is open.
// The callback comes last and so sees the new title and a closed menu.
void BXSuDropMenu::choose(size_t index) {
  if (index >= m_options.size()) return;
  setTitle(m_options[index]);
  close();
  if (m_chosen) m_chosen(index);
}

} // namespace zelo
