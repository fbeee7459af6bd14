#include "BexoraScreens.h"

#include "BXNewPayVC.h"
#include "BXPayPlug.h"
#include "BXScreenHost.h"
#include "JMLog.h"

namespace zelo::BexoraScreens {

void openLoginWindow(BexoraContext&, LoginSuccess, LoginFailed failed) {
  JM_LOG_ERROR("BexoraScreens::openLoginWindow no login window in this build");
  failed("服务器错误", JMJson("501"));
}

void openPayCentre(BexoraContext& context, const PayOrder& order, PaySuccess success, PayFailed failed) {
  BXScreenHost& host = BXScreenHost::shared();
  if (!host.attached()) {
    JM_LOG_ERROR("BexoraScreens::openPayCentre no window to show the pay centre in");
    failed("下单失败", "3", order.aliPayMoney);
    return;
  }
  if (!host.account()) host.setAccount(&context.platform);
  // A price that is no number opens nothing and reports nothing, as on the
  // device.
  BXNewPayVC::loadToPayVCWithroleid(order.roleId, order.serviceId, order.aliPayMoney, order.cpExtend,
                                    order.productName, order.productDesc, std::move(success), std::move(failed));
}

void hideHelperButton(BexoraContext&) {}

void payAppReturned(BexoraContext&, const JMJson& result) { BXPayPlug::sharedInstance().setAlipayResultDic(result); }

} // namespace zelo::BexoraScreens
