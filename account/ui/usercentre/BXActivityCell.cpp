/*
 * Builds an activity list cell from a named layout and fills it from a JSON record. load()
 * prepares the widgets once; setDic() can then run repeatedly, overwriting the earlier values.
 */
#include "BXActivityCell.h"

#include "BXLayoutImages.h"
#include "JMLooseRead.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace zelo {

namespace {

// A field that is missing or can't be read as text becomes "", which also clears what a previous
// record left in the label.
std::string text(const JMJson& dic, const char* key) {
  return JMLooseRead::text(JMLooseRead::field(dic, key)).value_or("");
}

} // namespace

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
  // The tag is optional in a layout, unlike the fields set below without a test.
  if (UILabel tag = UILabel(m_view.viewWithId("tagL").widget())) {
    tag.setText(text(dic, "flag"));
    tag.setBackgroundColor(UIColor::colorWithHexString(text(dic, "flag_color")));
  }
  UILabel(m_view.viewWithId("nameL").widget()).setText(text(dic, "post_title"));
  UILabel(m_view.viewWithId("timeL").widget()).setText("发布时间：" + text(dic, "post_date"));
  UIImageView(m_view.viewWithId("picView").widget()).setGameIconWithUrlStr(text(dic, "pic1"), "");
}

} // namespace zelo
