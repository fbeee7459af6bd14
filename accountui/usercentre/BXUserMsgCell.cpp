/*
 * Fills the named parts of a message row from its model, showing the dot only while the message is
 * unread.
 */
#include "BXUserMsgCell.h"

#include "BXSuUi.h"

namespace zelo {

UIView BXUserMsgCell::make(const BXUserMsgModel& model) {
  UIView cell = UIView::ViewFromXib("BXUserMsgCell");
  // A missing layout yields an empty view, so the table still gets a row.
  if (!cell) cell = UIView::create({});
  setModel(cell, model);
  return cell;
}

void BXUserMsgCell::setModel(UIView cell, const BXUserMsgModel& model) {
  BXSuUi::setText(cell, "nameL", model.title);
  BXSuUi::setText(cell, "timeL", model.addtime);
  BXSuUi::setText(cell, "showL", model.content);
  BXSuUi::setVisible(cell, "pointView", !model.isRead());
}

} // namespace zelo
