#pragma once
// A label: a GtkLabel with a font, a text colour, an alignment and a line
// count (1 truncates the tail, 0 wraps onto any number of lines).
//
// Thread: main.
#include "UIFont.h"
#include "UIView.h"

namespace zelo {

enum class NSTextAlignment { Left, Center, Right };

class UILabel : public UIView {
public:
  UILabel(GtkWidget* widget = nullptr) : UIView(widget) {}
  static UILabel create(CGRect frame, const std::string& text = "");

  std::string text() const;
  void setText(const std::string& text);
  void setFont(const UIFont& font);
  UIFont font() const;
  void setTextColor(const UIColor& colour);
  UIColor textColor() const;
  void setTextAlignment(NSTextAlignment alignment);
  void setNumberOfLines(int lines);
  // The size the text needs: on one line, or wrapped at the current width
  // when the label has several lines.
  CGSize intrinsicContentSize() const;
  void sizeToFit();

private:
  void applyAttributes();
};

} // namespace zelo
