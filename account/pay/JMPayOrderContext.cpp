#include "JMPayOrderContext.h"

namespace zelo {

JMPayOrderContext& JMPayOrderContext::shared() {
  static JMPayOrderContext context;
  return context;
}

void JMPayOrderContext::begin(JMOptText role, JMOptText server, std::string price, JMOptText extension,
                              JMOptText name, JMOptText desc, Success onSuccess, Failure onFailure) {
  roleId = std::move(role);
  serverId = std::move(server);
  money = price;
  realMoney = price;
  couponMoney = std::move(price);
  couponId.reset();
  cpExtend = std::move(extension);
  productName = std::move(name);
  productDesc = std::move(desc);
  success = std::move(onSuccess);
  failure = std::move(onFailure);
}

void JMPayOrderContext::clearAmounts() {
  realMoney.clear();
  couponMoney.clear();
  couponId.reset();
}

BXPayOrder JMPayOrderContext::order(JMOptText realAmount, JMOptText orderNumber, JMOptText discount,
                                    JMOptText payType) const {
  BXPayOrder order;
  order.money = money;
  order.realMoney = std::move(realAmount);
  order.cid = couponId;
  order.orderNumber = std::move(orderNumber);
  order.discount = std::move(discount);
  order.payType = std::move(payType);
  order.roleId = roleId;
  order.serverId = serverId;
  order.productName = productName;
  order.productDesc = productDesc;
  order.cpExtend = cpExtend;
  return order;
}

} // namespace zelo
