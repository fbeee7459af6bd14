/*
 * Builds a toast from a black box and a white label, then hands it to a fade that destroys it at
 * the end. The text is measured first to choose between one line and a wrapped label, and the
 * label's fitted size then decides the box's frame. The overload without a view shows the toast in
 * the top window.
 */
#include "QZVMessage.h"

#include "BXAnimation.h"
#include "BXScreenHost.h"
#include "JMLog.h"
#include "UILabel.h"
#include "UIWindow.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

namespace {
constexpr double kFontSize = 16;

double lineHeight(const UIFont& font) { return font.measure("Ag").height; }
} // namespace

// One line, so the height limit never shortens the width.
double QZVMessage::getWidthWithText(const std::string& text, double, double fontSize) {
  return UIFont::systemFontOfSize(fontSize > 0 ? fontSize : 13).measure(text.empty() ? "无" : text).width;
}

UIView QZVMessage::showMessage(const std::optional<std::string>& text, UIView superView) {
  if (!text || !superView) return {};
  // A toast lives two seconds: the log keeps what it said.
  logShownNotice("QZVMessage: " + *text);
  // Only a placeholder frame; the real one is set once the label has been measured.
  UIView box = UIView::create({1, 1, 1, 1});
  gtk_widget_set_name(box.widget(), "QZVMessage");
  box.setBackgroundColor(UIColor::blackColor());
  box.setLayerCornerRadius(5);
  superView.addSubview(box);

  UIFont font = UIFont::boldSystemFontOfSize(kFontSize);
  double textWidth = getWidthWithText(*text, lineHeight(font), kFontSize);
  double viewWidth = superView.width(), viewHeight = superView.height();
  UILabel label = UILabel::create({10, 10, 0, 0}, *text);
  gtk_widget_set_name(label.widget(), "message");
  label.setFont(font);
  label.setTextColor(UIColor::whiteColor());
  label.setTextAlignment(NSTextAlignment::Center);
  // In a view 320 wide, text over 280 wraps. The box adds 10 on each side of the label, so it is
  // at most 300 wide and keeps 10 free at either edge.
  bool wraps = textWidth > viewWidth - 40;
  label.setNumberOfLines(wraps ? 0 : 1);
  label.setWidth(wraps ? viewWidth - 40 : textWidth);
  CGSize fitted = label.intrinsicContentSize();
  if (wraps) fitted.width = std::min(fitted.width, viewWidth - 40);
  label.setSize(fitted);
  box.addSubview(label);
  // A 100 by 20 label in a 320 by 480 view gives a 120 by 40 box at x 100 and y 293.3, which is
  // two thirds of the free height of 440.
  box.setFrame({(viewWidth - fitted.width - 20) / 2, (viewHeight - fitted.height - 20) / 3 * 2,
                fitted.width + 20, fitted.height + 20});
  GtkWidget* widget = box.widget();
  BXAnimation::fade(box, 0.3, 2.0, 0, [widget] { gtk_widget_destroy(widget); });
  return box;
}

UIView QZVMessage::showMessage(const std::optional<std::string>& text) {
  if (!text) return {};
  return showMessage(text, BXScreenHost::shared().topWindow().view());
}

} // namespace zelo
