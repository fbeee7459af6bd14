/*
 * Builds the cover as a tree of plain views: the two labels go into a box, the box into the cover,
 * and only the cover is returned.
 */
#include "BXGameOverView.h"

#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

constexpr double kBox = 300;

UILabel titleLabel() {
  UILabel title = UILabel::create({0, 0, 0, 0}, BXGameOverView::kTitle);
  gtk_widget_set_name(title.widget(), "titleLabel");
  title.setFont(UIFont::systemFontOfSize(18));
  title.setTextColor(UIColor::blackColor());
  title.sizeToFit();
  // Centring comes after sizeToFit, because the label starts with no width.
  title.setCenterX(kBox / 2);
  title.setY(15);
  return title;
}

UILabel messageLabel() {
  // A margin of 25 on each side of 250 fills the box's width of 300.
  UILabel message = UILabel::create({25, 100, 250, 100}, BXGameOverView::kMessage);
  gtk_widget_set_name(message.widget(), "messageLabel");
  message.setNumberOfLines(0);
  message.setTextAlignment(NSTextAlignment::Center);
  message.setFont(UIFont::systemFontOfSize(16));
  message.setTextColor(UIColor::redColor());
  return message;
}

} // namespace

UIView BXGameOverView::initWithFrame(CGRect frame) {
  UIView cover = UIView::create(frame);
  gtk_widget_set_name(cover.widget(), "BXGameOverView");
  cover.setBackgroundColor(UIColor::colorWithRGBA(0, 0, 0, 0.2f));
  // Centres the box: a 900 x 600 frame puts its corner at (300, 150).
  UIView box = UIView::create({(frame.width - kBox) / 2, (frame.height - kBox) / 2, kBox, kBox});
  gtk_widget_set_name(box.widget(), "box");
  box.setBackgroundColor(UIColor::whiteColor());
  box.setLayerCornerRadius(8);
  box.setClipsToBounds(true);
  box.addSubview(titleLabel());
  box.addSubview(messageLabel());
  cover.addSubview(box);
  return cover;
}

} // namespace zelo
