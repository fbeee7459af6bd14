#pragma once
// Toasts: a short white bold 16-point text in a black box with rounded
// corners, centred across the view two thirds of the way down, that fades
// out over 2 s after 0.3 s and removes itself. Several may show at once.
//
// Thread: main.
#include "UIView.h"

#include <optional>
#include <string>

namespace zelo {

class QZVMessage {
public:
  // Nothing when there is no text. Answers the box (tests).
  static UIView showMessage(const std::optional<std::string>& text, UIView superView);
  // In the screens' top window.
  static UIView showMessage(const std::optional<std::string>& text);
  // Width of the text on one line in the regular font of the size (13 when
  // 0 or less); an empty text is measured as "无".
  static double getWidthWithText(const std::string& text, double height, double fontSize);
};

} // namespace zelo
