#pragma once
// One coupon the player can use for an order, every field as text, and the
// request that lists the usable coupons for a price. Thread: main.
#include "NetWorkManager.h"
#include "ShareVale.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

struct BXCouponsModel {
  std::string gamename;
  std::string cid;
  std::string coupon_name;
  std::string pay_money;
  std::string coupon_money;
  std::string av_time;
  std::string av;
  std::string gid;

  static BXCouponsModel initWithDictionary(const JMJson& dictionary);

  // Only a coupon usable now can be chosen.
  bool usable() const { return av == "1"; }
  // "专用券" for a coupon bound to one game, "通用券" otherwise.
  std::string kindText() const;
  std::string nameText() const { return coupon_name; }
  std::string couponsText() const { return coupon_money + "元"; }
  std::string moneyText() const { return "满" + pay_money + "元可用"; }
  std::string timeText() const { return "有效期:" + av_time; }

  // "pay/getcoupons": loaded runs only for a reply with "code" 1; another
  // code leaves the list empty; no reply, or one that is no object, fails.
  static void loadCoupons(NetWorkManager& encoded, ShareVale& session, const std::string& money,
                          std::function<void(std::vector<BXCouponsModel>)> loaded,
                          std::function<void()> failed = [] {});
};

} // namespace zelo
