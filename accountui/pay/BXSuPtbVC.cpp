/*
 * Connects the coin top-up's widgets to a JMPtbTopUp and paints that object's state back onto
 * them. Clicks and typing go to the model; the model answers through the ITopUpView methods, and
 * topUpChanged redraws the amounts, the pay way and the balance from it. The model exists only
 * from viewDidLoad on, so dataDic has to be filled before the view loads, and topUp may not be
 * called earlier.
 */
#include "BXSuPtbVC.h"

#include "BXBusyIndicator.h"
#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "BXWebPayVC.h"
#include "IUIClock.h"
#include "JMAccountPlatform.h"
#include "JMLooseRead.h"
#include "JMPayWidgets.h"
#include "QZVMessage.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

const UIColor kAccent = UIColor::colorWithHexString("#6137E7");
const UIColor kGrey = UIColor::colorWithRGBA(220 / 255.0f, 220 / 255.0f, 220 / 255.0f, 1);

} // namespace

// The model is shared and may outlive the screen, so its view pointer and the block that captured
// this are both cleared. There is no model to detach when the view never loaded.
BXSuPtbVC::~BXSuPtbVC() {
  if (!m_topUp) return;
  m_topUp->attach(nullptr);
  m_topUp->doRefreshBlock = nullptr;
}

void BXSuPtbVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  setTitle("平台币充值");
  view().setBackgroundColor(UIColor::whiteColor());
  JMAccountPlatform& account = *BXScreenHost::shared().account();
  m_topUp = std::make_shared<JMPtbTopUp>(
      JMPtbTopUp::Services{account.pay(), account.encoded(), account.session(), BXPayPlug::sharedInstance(),
                           account.debits(), [](std::function<void()> task) { dispatchAsync(std::move(task)); }},
      JMLooseRead::fieldText(dataDic, "money"));
  m_topUp->attach(this);
  // Looks up the screen's own doRefreshBlock at each call, so the owner can set or replace it
  // after the view has loaded; an empty one is skipped.
  m_topUp->doRefreshBlock = [this](const std::string& balance) {
    if (doRefreshBlock) doRefreshBlock(balance);
  };
  UIImageView(outlet("iconView").widget())
      .setGameIconWithUrlStr(JMLooseRead::fieldText(dataDic, "avatar"), "bx_noPic.png");
  UILabel(outlet("nameL").widget()).setText(account.session().userName().value_or(""));
  // The outlets are numbered from 10 while the model counts from 0: index 3 is the outlet
  // "price13". The index is captured by value because the click comes long after the loop.
  for (size_t i = 0; i < JMPtbTopUp::kPrices.size(); ++i)
    onPayTap(outlet("price" + std::to_string(10 + i)).widget(), [this, i] { m_topUp->selectPrice(i); });
  onPayTap(outlet("alipayBtn").widget(), [this] { m_topUp->selectWay(true); });
  onPayTap(outlet("wxBtn").widget(), [this] { m_topUp->selectWay(false); });
  onPayTap(outlet("payBtn").widget(), [this] {
    view().endEditing();
    // The amount is read at the click and passed on as typed text; this screen does not check it.
    m_topUp->doPay(gtk_entry_get_text(GTK_ENTRY(outlet("priceF").widget())));
  });
  g_signal_connect(outlet("priceF").widget(), "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, BXSuPtbVC* self) {
                     self->m_topUp->beginTyping();
                     // FALSE lets the entry's own focus handling run after this handler; TRUE
                     // would stop it there.
                     return FALSE;
                   }),
                   this);
  setUpLook();
  topUpChanged();
  m_topUp->paySuccess();
}

void BXSuPtbVC::setUpLook() {
  for (const char* id : {"moneyView", "aliView", "wxView"})
    outlet(id).setShadowWithCornerRadius(5, 5, {0, 0});
}

void BXSuPtbVC::topUpChanged() {
  // An empty optional equals no index, so with no amount chosen each border is grey. With index 2
  // chosen, "price12" alone gets the accent colour.
  std::optional<size_t> chosen = m_topUp->priceIndex();
  for (size_t i = 0; i < JMPtbTopUp::kPrices.size(); ++i)
    outlet("price" + std::to_string(10 + i)).setLayerBorderWidth(1, chosen == i ? kAccent : kGrey);
  bool alipay = m_topUp->alipay();
  UIImage selected = UIImage::sdkImageNamed("bex_pay_btnSelectedBg.png");
  UIImage normal = UIImage::sdkImageNamed("bex_pay_btnNormalBg.png");
  gtk_image_set_from_pixbuf(GTK_IMAGE(outlet("alipayIcon").widget()), (alipay ? selected : normal).pixbuf());
  gtk_image_set_from_pixbuf(GTK_IMAGE(outlet("wxIcon").widget()), (alipay ? normal : selected).pixbuf());
  UILabel(outlet("ptbL").widget()).setText(m_topUp->balance());
}

void BXSuPtbVC::clearAmountField() { gtk_entry_set_text(GTK_ENTRY(outlet("priceF").widget()), ""); }

void BXSuPtbVC::showProgress(bool shown) {
  if (shown)
    BXBusyIndicator::showHUDAddedTo(view(), true);
  else
    BXBusyIndicator::hideHUDForView(view(), true);
}

void BXSuPtbVC::showToast(const std::string& text) { QZVMessage::showMessage(text, view()); }

void BXSuPtbVC::pushWebPay(const std::string& url, const std::string& title) {
  UINavigationController* nav = navigationController();
  // The page can only be shown inside a navigation controller; without one the call ends here and
  // no page is made.
  if (!nav) return;
  auto page = std::make_shared<BXWebPayVC>();
  page->url = url;
  page->isGFWXH5 = true;
  page->setTitle(title);
  // The page holds the model weakly: it neither prolongs the model's life nor calls into one that
  // is gone.
  std::weak_ptr<JMPtbTopUp> topUp = m_topUp;
  page->webViewCallBack = [topUp](BXWebPayVC&) {
    if (auto owner = topUp.lock()) owner->webPayReturned();
  };
  nav->pushViewController(page, true);
}

void BXSuPtbVC::popWebPay() {
  UINavigationController* nav = navigationController();
  // Pops only when another screen lies on top, so a call that comes after the page has left does
  // not remove the top-up itself.
  if (nav && nav->topViewController() != this) nav->popViewControllerAnimated(true);
}

void BXSuPtbVC::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  UINavigationController* nav = navigationController();
  bool bar = nav && !nav->isNavigationBarHidden();
  fitPayContent(view().widget(), outlet("contentView").widget(), bar ? static_cast<int>(BXScreenMetrics::kNavigationAreaHeight) : 0);
}

} // namespace zelo
