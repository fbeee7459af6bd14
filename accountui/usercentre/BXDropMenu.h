#pragma once
// A small dropdown: a title button with an arrow that opens a list of
// options under it; choosing one takes its title and closes the list.
// Thread: main.
#include "UIButton.h"
#include "UIView.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXDropMenu {
public:
  std::function<void(int index)> onSelect;

  BXDropMenu(CGRect frame, const std::string& title);

  UIView view() const { return m_view; }
  UIButton titleButton() const { return m_title; }
  // The list opens in host (a view that covers the menu's area), under the
  // menu at its position in host.
  void setOptions(std::vector<std::string> options, double optionHeight, UIView host, CGPoint origin);
  std::string title() const { return m_title.currentTitle(); }
  bool isOpen() const { return static_cast<bool>(m_list); }
  void toggle();
  void choose(int index);

private:
  void close();

  UIView m_view;
  UIButton m_title;
  UIView m_host;
  UIView m_list;
  CGPoint m_origin;
  std::vector<std::string> m_options;
  double m_optionHeight = 30;
};

} // namespace zelo
