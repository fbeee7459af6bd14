#include "BexoraScreens.h"

#include "BXLoginVC.h"
#include "BXLoginWebView.h"
#include "BXNewPayVC.h"
#include "BXPayPlug.h"
#include "BXScreenHost.h"
#include "BXScreenRegistry.h"
#include "BXSuTabBarVC.h"
#include "BXSuWebVC.h"
#include "JMLog.h"
#include "JMPayScreens.h"
#include "QZVHelperBtn.h"

namespace zelo::BexoraScreens {

namespace {

// What the login window asks of the helper button and the web pages.
void wireLoginWindow(BexoraContext& context) {
  BXLoginVC::Hooks& hooks = BXLoginVC::hooks();
  hooks.hideHelper = [] { QZVHelperBtn::hide(); };
  ShareVale* session = &context.platform.session();
  hooks.afterLogin = [session](const LoginResult& loginData, BXLoginVC::FailedBlock failed) {
    QZVHelperBtn* button = QZVHelperBtn::shared();
    if (!button) return;
    if (!session->isHideSuspend) QZVHelperBtn::show();
    button->setFailedBlock([failed](const std::string& message, const std::string& code) {
      if (failed) failed(message, JMJson(code));
    });
    button->setLoginData(loginData);
    button->startTimer();
  };
  hooks.webPage = [](const std::string& title, const std::string& url) -> std::shared_ptr<UIViewController> {
    auto page = BXScreenRegistry::shared().instantiateAs<BXSuWebVC>("BXSuTabBarVC", "BXSuWebVC");
    if (!page) return nullptr;
    page->name = title;
    page->url = url;
    page->isShowSuperVc = true;
    return page;
  };
  hooks.webPanel = [session](UIView parent, const std::string& title, const std::string& url, bool showMore) {
    // Made once and reused for the program's life, as the panel expects.
    static BXLoginWebView* panel = nullptr;
    if (!panel) panel = new BXLoginWebView(*session, BXScreenHost::shared().sdkBundleDir());
    panel->setName(title);
    panel->setUrl(url);
    panel->setIsShowMore(showMore);
    panel->showOver(parent);
  };
}

} // namespace

void openLoginWindow(BexoraContext& context, LoginSuccess success, LoginFailed failed) {
  if (!BXScreenHost::shared().attached()) {
    JM_LOG_ERROR("BexoraScreens::openLoginWindow no window to show the login in");
    failed("服务器错误", JMJson("501"));
    return;
  }
  wireLoginWindow(context);
  BXLoginVC::loadAlterLoginVCResultSuccess(std::move(success), std::move(failed));
}

void openPayCentre(BexoraContext& context, const JMPayOrder& order, PaySuccess success, PayFailed failed) {
  BXScreenHost& host = BXScreenHost::shared();
  if (!host.attached()) {
    JM_LOG_ERROR("BexoraScreens::openPayCentre no window to show the pay centre in");
    failed("下单失败", "3", order.money);
    return;
  }
  if (!host.account()) host.setAccount(&context.platform);
  JMPayScreens::helperButton() = [](bool shown) { shown ? QZVHelperBtn::show() : QZVHelperBtn::hide(); };
  // A price that is no number opens nothing and reports nothing, as on the
  // device.
  BXNewPayVC::loadToPayVCWithroleid(order, std::move(success), std::move(failed));
}

// A logout ends every screen of the account: the user centre with its
// panels, the pay centre still open (its order cancelled), then the helper
// button, which a closing screen would otherwise show again.
void hideHelperButton(BexoraContext&) {
  BXSuTabBarVC::closeShown();
  BXNewPayVC::closeOpen();
  QZVHelperBtn::hide();
  QZVHelperBtn* button = QZVHelperBtn::shared();
  if (button && button->isTimerRunning()) button->cancelTimer();
}

void payAppReturned(BexoraContext&, const std::string& url) {
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  plug.processOrderWithPaymentResult(url, [&plug](const JMJson& result) { plug.setAlipayResultDic(result); });
}

} // namespace zelo::BexoraScreens
