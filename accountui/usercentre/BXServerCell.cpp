/*
 * Fills one row of the server list from its JSON: load builds the widgets from the layout and
 * setDic writes the texts and the state colour. The cell is only a handle around its view, so the
 * caller can keep the view and let the cell go.
 */
#include "BXServerCell.h"

#include "JMLooseRead.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace zelo {

BXServerCell BXServerCell::load() {
  BXServerCell cell;
  cell.m_view = UIView::ViewFromXib("BXServerCell");
  // The dot is drawn in the accent colour.
  if (UIView point = cell.m_view.viewWithId("pointIcon")) {
    point.setBackgroundColor(UIColor::colorWithHexString("#6137E7"));
    // Half the width as radius makes a square icon round: 8 wide gives 4.
    point.setLayerCornerRadius(point.width() / 2);
  }
  return cell;
}

void BXServerCell::setDic(const JMJson& dic) {
  UILabel(m_view.viewWithId("serverL").widget()).setText(JMLooseRead::fieldText(dic, "servername"));
  UILabel(m_view.viewWithId("timeL").widget()).setText(JMLooseRead::fieldText(dic, "day") + " " + JMLooseRead::fieldText(dic, "hour"));
  UILabel status(m_view.viewWithId("statusL").widget());
  // One flag drives both text and colour: open shows "已开服" on grey, anything read as false shows
  // "未开服" on the accent colour.
  bool open = JMLooseRead::boolean(JMLooseRead::field(dic, "status"));
  status.setText(open ? "已开服" : "未开服");
  status.setBackgroundColor(open ? UIColor::colorWithRGBA(2.0f / 3, 2.0f / 3, 2.0f / 3, 1)
                                 : UIColor::colorWithHexString("#6137E7"));
}

} // namespace zelo
