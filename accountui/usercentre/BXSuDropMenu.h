#pragma once
// A small dropdown: a title button with an arrow that unfolds a column of
// options below it (each 30 high) and tells its owner which was chosen.
// The options view opens inside the given host view, above the rest.
// Thread: main.
#include "UIButton.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXSuDropMenu {
public:
  static constexpr double kOptionHeight = 30;
  using Chosen = std::function<void(size_t index)>;

  BXSuDropMenu(CGRect frame, const std::string& title, Chosen chosen);

  UIView view() const { return m_button; }
  void setTitle(const std::string& title);
  std::string title() const;
  void setOptions(std::vector<std::string> options) { m_options = std::move(options); }
  const std::vector<std::string>& options() const { return m_options; }
  void setHidden(bool hidden);
  bool isHidden() const { return m_button.isHidden(); }
  // Unfolds the options in host (under the button), or folds them.
  void toggle(UIView host);
  bool isOpen() const { return static_cast<bool>(m_list); }
  void choose(size_t index);

private:
  void close();

  UIButton m_button;
  UIView m_list;
  std::vector<std::string> m_options;
  Chosen m_chosen;
};

} // namespace zelo
