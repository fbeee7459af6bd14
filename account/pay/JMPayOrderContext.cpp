/*
 * Builds a payment request from the game's order plus the choices made in the pay centre. request
 * copies the price and role data from order and the coupon from couponId. It doesn't read
 * realMoney or couponMoney, so a caller that wants one of them sent passes it as realAmount.
 */
#include "JMPayOrderContext.h"

namespace zelo {

// Members are initialised in declaration order, so order is filled before both amounts copy its
// money; entry has been moved from by then.
JMPayOrderContext::JMPayOrderContext(JMPayOrder entry, Success onSuccess, Failure onFailure)
    : order(std::move(entry)),
      realMoney(order.money),
      couponMoney(order.money),
      success(std::move(onSuccess)),
      failure(std::move(onFailure)) {}

void JMPayOrderContext::clearAmounts() {
  realMoney.clear();
  couponMoney.clear();
  couponId.reset();
}

BXPayOrder JMPayOrderContext::request(JMOptText realAmount, JMOptText orderNumber, JMOptText discount,
                                      JMOptText payType) const {
  BXPayOrder request;
  request.money = order.money;
  request.realMoney = std::move(realAmount);
  request.cid = couponId;
  request.orderNumber = std::move(orderNumber);
  request.discount = std::move(discount);
  request.payType = std::move(payType);
  request.roleId = order.roleId;
  request.serverId = order.serverId;
  request.productName = order.productName;
  request.productDesc = order.productDesc;
  request.cpExtend = order.cpExtend;
  return request;
}

} // namespace zelo
