#pragma once
// A text field: a GtkEntry with a placeholder, secure entry and a font.
// Screens that want return to close the keyboard adopt it (BXBaseVC).
//
// Thread: main.
#include "UIFont.h"
#include "UIView.h"

#include <functional>

namespace zelo {

class UITextField : public UIView {
public:
  UITextField(GtkWidget* widget = nullptr) : UIView(widget) {}
  static UITextField create(CGRect frame, const std::string& placeholder = "");
  // Gives a layout file's entry the fields' look (no theme frame).
  static void adopt(UITextField field);

  std::string text() const;
  void setText(const std::string& text);
  void setPlaceholder(const std::string& placeholder);
  void setSecureTextEntry(bool secure);
  bool isSecureTextEntry() const;
  void setFont(const UIFont& font);
  // Digits only from the keyboard (phone numbers, codes).
  void setNumberPad(bool numbers);
  void setMaxLength(int length);
  // Runs after every change of the text.
  void setOnChange(std::function<void()> onChange);
  void becomeFirstResponder();
  bool isFirstResponder() const;
};

} // namespace zelo
