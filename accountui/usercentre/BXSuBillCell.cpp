/*
 * Fills the row layout from one ledger record, using an empty view if the layout cannot be loaded;
 * the sign follows isGet, not the amount.
 */
#include "BXSuBillCell.h"

#include "BXSuText.h"
#include "BXSuUi.h"

namespace zelo {

UIView BXSuBillCell::make(const JMJson& dic, bool isGet) {
  UIView cell = UIView::ViewFromXib("BXSuBillCell");
  if (!cell) cell = UIView::create({});
  BXSuUi::setText(cell, "timeL", BXSuText::of(dic, "time"));
  BXSuUi::setText(cell, "extL", BXSuText::of(dic, "remark"));
  BXSuUi::setText(cell, "numL", std::string(isGet ? "+" : "-") + BXSuText::of(dic, "money"));
  return cell;
}

} // namespace zelo
