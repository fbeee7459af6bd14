/*
 * Turns a JSON array of coupons into models for both coupon lists, and reads the claimed flag from
 * its text.
 */
#include "BXSuCouponModel.h"

#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

bool BXSuCouponModel::isClaimed() const { return JMLooseRead::boolean(JMJson(is_get)); }

// Anything but an array gives an empty list, and entries that are not objects are skipped, so an
// index here may differ from the index in the reply.
std::vector<BXSuCouponModel> BXSuCouponModel::listFrom(const JMJson& array) {
  std::vector<BXSuCouponModel> out;
  if (!array.is_array()) return out;
  for (const JMJson& dic : array) {
    if (!dic.is_object()) continue;
    BXSuCouponModel m;
    m.gamename = BXSuText::of(dic, "gamename");
    m.time = BXSuText::of(dic, "time");
    m.coupon_money = BXSuText::of(dic, "coupon_money");
    m.pay_money = BXSuText::of(dic, "pay_money");
    m.is_get = BXSuText::of(dic, "is_get");
    m.end_time = BXSuText::of(dic, "end_time");
    m.cid = JMLooseRead::field(dic, "cid");
    out.push_back(std::move(m));
  }
  return out;
}

} // namespace zelo
