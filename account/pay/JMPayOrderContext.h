#pragma once
// The order the pay centre works on: written at entry, read by every step
// of the payment (one payment at a time). Thread: main.
#include "BXPayOrder.h"

#include <functional>
#include <string>

namespace zelo {

struct JMPayOrderContext {
  using Success = std::function<void(const std::string& text, const std::string& money)>;
  using Failure = std::function<void(const std::string& text, const std::string& code, const std::string& money)>;

  JMOptText roleId;
  JMOptText serverId;
  // The price in yuan as the game passed it.
  std::string money;
  // The price after discount and coupon.
  std::string realMoney;
  // The price less the coupon, without discount.
  std::string couponMoney;
  JMOptText couponId;
  JMOptText cpExtend;
  JMOptText productName;
  JMOptText productDesc;
  Success success;
  Failure failure;

  static JMPayOrderContext& shared();

  // Stores an entry's values; every amount takes the price.
  void begin(JMOptText role, JMOptText server, std::string price, JMOptText extension, JMOptText name,
             JMOptText desc, Success onSuccess, Failure onFailure);
  // What closing the pay centre forgets: the coupon and computed amounts.
  void clearAmounts();
  // An order of the context's values.
  BXPayOrder order(JMOptText realAmount, JMOptText orderNumber, JMOptText discount, JMOptText payType) const;
};

} // namespace zelo
