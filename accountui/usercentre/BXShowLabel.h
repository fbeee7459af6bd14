#pragma once
// The self-measuring label of the welfare text: set w, then the text, and it
// knows its whole height (maxHeight, rounded up) and its number of whole
// lines (rows). Thread: main.
#include "UILabel.h"

#include <string>

namespace zelo {

class BXShowLabel {
public:
  explicit BXShowLabel(UILabel label = {}) : m_label(label) {}

  UILabel label() const { return m_label; }
  void setFrame(CGRect frame);
  void setText(const std::string& text);
  void setW(double w) { m_w = w; }
  double w() const { return m_w; }
  long rows() const { return m_rows; }
  long maxHeight() const { return m_maxHeight; }
  // One line of the label's font.
  double lineHeight() const;

private:
  UILabel m_label;
  double m_w = 0;
  long m_rows = 0;
  long m_maxHeight = 0;
  double m_x = 0, m_y = 0, m_width = 0;
};

} // namespace zelo
