#include "BXSuCouponCell.h"

#include "BXSuUi.h"
#include "JMLooseRead.h"

namespace zelo {

namespace {

UIView load(const char* layout) {
  UIView cell = UIView::ViewFromXib(layout);
  return cell ? cell : UIView::create({});
}

} // namespace

UIView BXSuCouponCell::make(const BXSuCouponModel& model) {
  UIView cell = load("BXSuCouponCell");
  BXSuUi::setImage(cell, "bgPic", UIImage::sdkImageNamed("bx_su_couponCellBg.png"));
  BXSuUi::setText(cell, "moneyL", model.coupon_money);
  BXSuUi::setText(cell, "manL", "满" + model.pay_money + "元可用");
  BXSuUi::setText(cell, "showL", "适用于《" + model.gamename + "》");
  BXSuUi::setText(cell, "timeL", model.time);
  return cell;
}

UIView BXSuCouponCell::makeHeld(const BXSuCouponModel& model, const std::string& status) {
  UIView cell = load("BXSuMyCouponCell");
  bool usable = JMLooseRead::boolean(JMJson(status));
  BXSuUi::setImage(cell, "bgPic", UIImage::sdkImageNamed(usable ? "bx_tab_myCouponBg1.png" : "bx_tab_myCouponBg0.png"));
  BXSuUi::setMarkup(cell, "moneyL", BXSuUi::priceMarkup("¥" + model.coupon_money, "20"));
  BXSuUi::setText(cell, "manL", "满" + model.pay_money + "可用");
  BXSuUi::setText(cell, "showL", "满" + model.pay_money + "减" + model.coupon_money);
  BXSuUi::setText(cell, "nameL", model.gamename + "可用");
  BXSuUi::setText(cell, "timeL", model.end_time + "到期");
  return cell;
}

} // namespace zelo
