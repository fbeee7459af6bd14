/*
 * Wraps one table row whose two labels are found by tag. load() assigns the tags, and both setters
 * depend on them, so a cell must come from load() before it is filled or styled.
 */
#include "BXWelfareVipCell.h"

#include "JMLooseRead.h"
#include "UILabel.h"

namespace zelo {

BXWelfareVipCell BXWelfareVipCell::load() {
  BXWelfareVipCell cell;
  cell.m_view = UIView::ViewFromXib("BXWelfareVipCell");
  if (UIView level = cell.m_view.viewWithId("item1")) level.setTag(10);
  if (UIView money = cell.m_view.viewWithId("item2")) money.setTag(11);
  return cell;
}

void BXWelfareVipCell::setDic(const JMJson& dic) {
  UILabel(m_view.viewWithTag(10).widget()).setText(JMLooseRead::fieldText(dic, "item1"));
  UILabel(m_view.viewWithTag(11).widget()).setText(JMLooseRead::fieldText(dic, "item2"));
}

void BXWelfareVipCell::setIsFirst(bool isFirst) {
  for (int tag : {10, 11}) {
    UILabel label(m_view.viewWithTag(tag).widget());
    // Both looks are set in full, so a call with either value replaces the other look completely.
    label.setBackgroundColor(UIColor::colorWithHexString(isFirst ? "#E2EAFD" : "#F2F3F1"));
    label.setTextColor(UIColor::colorWithHexString(isFirst ? "#4816CA" : "#666666"));
    label.setFont(UIFont::systemFontOfSize(16, isFirst ? 600 : 400));
  }
}

} // namespace zelo
