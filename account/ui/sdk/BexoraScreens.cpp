/*
 * Answers the login and payment entry points without opening a window. Login and order requests
 * fail through their callbacks before the call returns, so callers must be ready for that.
 */
#include "BexoraScreens.h"

#include "JMLog.h"
#include "QZVHelperBtn.h"

namespace zelo::BexoraScreens {

void openLoginWindow(BexoraContext&, LoginSuccess, LoginFailed failed) {
  JM_LOG_ERROR("BexoraScreens::openLoginWindow no login window in this build");
  failed("服务器错误", JMJson("501"));
}

// No order can be placed without the pay centre: code 3.
void openPayCentre(BexoraContext&, const PayOrder& order, PaySuccess, PayFailed failed) {
  JM_LOG_ERROR("BexoraScreens::openPayCentre no pay centre in this build");
  // Hands the order's amount back with the failure.
  failed("下单失败", "3", order.aliPayMoney);
}

void hideHelperButton(BexoraContext&) {
  QZVHelperBtn::hide();
  QZVHelperBtn* button = QZVHelperBtn::shared();
  // Hiding comes first, then a timer still running is stopped.
  if (button && button->isTimerRunning()) button->cancelTimer();
}

void payAppReturned(BexoraContext&, const JMJson&) {
  JM_LOG_INFO("BexoraScreens::payAppReturned no payment in progress");
}

} // namespace zelo::BexoraScreens
