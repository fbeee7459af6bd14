/*
 * Builds a post row from a named layout and fills it from the post's JSON. Loading comes first,
 * since filling looks the labels up by id in the loaded view; filling again overwrites the earlier
 * texts and picture.
 */
#include "BXActivityCell.h"

#include "BXLayoutImages.h"
#include "JMLooseRead.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace zelo {

BXActivityCell BXActivityCell::load(const std::string& layout) {
  BXActivityCell cell;
  cell.m_view = UIView::ViewFromXib(layout);
  BXLayoutImages::adopt(cell.m_view, {"picView"});
  if (UIView bg = cell.m_view.viewWithId("bgView")) {
    bg.setBackgroundColor(UIColor::whiteColor());
    bg.setShadowWithRadius(10);
  }
  return cell;
}

void BXActivityCell::setDic(const JMJson& dic) {
  // Looked up conditionally because a layout may have no tag; the other fields are then still
  // filled.
  if (UILabel tag = UILabel(m_view.viewWithId("tagL").widget())) {
    tag.setText(JMLooseRead::fieldText(dic, "flag"));
    tag.setBackgroundColor(UIColor::colorWithHexString(JMLooseRead::fieldText(dic, "flag_color")));
  }
  UILabel(m_view.viewWithId("nameL").widget()).setText(JMLooseRead::fieldText(dic, "post_title"));
  UILabel(m_view.viewWithId("timeL").widget()).setText("发布时间：" + JMLooseRead::fieldText(dic, "post_date"));
  UIImageView(m_view.viewWithId("picView").widget()).setGameIconWithUrlStr(JMLooseRead::fieldText(dic, "pic1"), "");
}

} // namespace zelo
