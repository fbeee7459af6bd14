#pragma once
// One pay centre's order: the game's order, the amounts the player's
// choices make of it and where its outcome goes. The pay centre owns it
// from its entry until its last reply. Thread: main.
#include "BXPayOrder.h"
#include "JMPayOrder.h"

#include <functional>
#include <string>

namespace zelo {

struct JMPayOrderContext {
  using Success = std::function<void(const std::string& text, const std::string& money)>;
  using Failure = std::function<void(const std::string& text, const std::string& code, const std::string& money)>;

  // Every amount takes the price.
  JMPayOrderContext(JMPayOrder entry, Success onSuccess, Failure onFailure);

  JMPayOrder order;
  // The price after discount and coupon.
  std::string realMoney;
  // The price less the coupon, without discount.
  std::string couponMoney;
  JMOptText couponId;
  Success success;
  Failure failure;

  // What closing the pay centre forgets: the coupon and computed amounts.
  void clearAmounts();
  // The order as a payment request sends it.
  BXPayOrder request(JMOptText realAmount, JMOptText orderNumber, JMOptText discount, JMOptText payType) const;
};

} // namespace zelo
