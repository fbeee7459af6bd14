#pragma once
// One money-off coupon, claimable or held. Thread: any.
#include "JMAccountJson.h"

#include <string>
#include <vector>

namespace zelo {

struct BXSuCouponModel {
  std::string gamename, time, coupon_money, pay_money, is_get, end_time;
  JMJson cid;

  bool isClaimed() const;
  static std::vector<BXSuCouponModel> listFrom(const JMJson& array);
};

} // namespace zelo
