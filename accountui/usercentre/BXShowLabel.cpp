/*
 * Sets a label's text and measures how much room the whole text would need at width w, apart from
 * the width of the frame. The results stay as they are until the next setText, so w must be set
 * before it.
 */
#include "BXShowLabel.h"

#include <cmath>

namespace zelo {

void BXShowLabel::setFrame(CGRect frame) {
  m_label.setFrame(frame);
  m_x = frame.x;
  m_y = frame.y;
  m_width = frame.width;
  m_label.setNumberOfLines(0);
}

double BXShowLabel::lineHeight() const {
  UIFont font = m_label.font();
  return UIView::getLabelHeightByWidth(0, "A", font.size, font.weight >= 700);
}

void BXShowLabel::setText(const std::string& text) {
  m_label.setText(text);
  double line = lineHeight();
  // The frame shrinks to one line whatever the text; maxHeight tells the owner how far to open it.
  m_label.setFrame({m_x, m_y, m_width, line});
  UIFont font = m_label.font();
  double height = text.empty() ? 0 : UIView::getLabelHeightByWidth(m_w, text, font.size, font.weight >= 700);
  m_maxHeight = static_cast<long>(std::ceil(height));
  // Cuts off a partial line: height 50.5 with lines of 16 gives 3 rows, while maxHeight is 51. An
  // empty text gives 0 for both.
  m_rows = line > 0 ? static_cast<long>(height / line) : 0;
}

} // namespace zelo
