#include "BXNewPayVC.h"

#include "BXBaseNav.h"
#include "BXBusyIndicator.h"
#include "BXCouponsVC.h"
#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "BXWebPayVC.h"
#include "IUIClock.h"
#include "JMAccountPlatform.h"
#include "JMLog.h"
#include "JMPayMoney.h"
#include "JMPayScreens.h"
#include "JMPayWidgets.h"
#include "QZVMessage.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIWindow.h"
#include "URLEncode.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

constexpr const char* kShownAt = "bx-notice-shown-at";
// A key that comes this soon after the notice showed was meant for what
// was there before (the pay page the player left).
constexpr double kKeyGuardSeconds = 0.4;

bool justShown(GtkWidget* cover) {
  auto* shownAt = static_cast<double*>(g_object_get_data(G_OBJECT(cover), kShownAt));
  return shownAt && IUIClock::current().now() - *shownAt < kKeyGuardSeconds;
}

bool activates(guint key) {
  switch (key) {
  case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: case GDK_KEY_space: case GDK_KEY_KP_Space:
    return true;
  default:
    return false;
  }
}

// A button presses itself on Enter and Space before its parents see the
// key: each button of the notice first asks whether the notice is new.
gboolean buttonKey(GtkWidget*, GdkEventKey* key, gpointer cover) {
  return activates(key->keyval) && justShown(GTK_WIDGET(cover));
}

void guardButtons(GtkWidget* widget, gpointer cover) {
  if (GTK_IS_BUTTON(widget)) g_signal_connect(widget, "key-press-event", G_CALLBACK(buttonKey), cover);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), guardButtons, cover);
}

// Keys on the result notice: Enter and Space press its focused button
// (unless the notice has only just appeared), Tab and the arrows move
// between its buttons, and no key goes on to the pay centre under it (nor
// to the window, whose own Enter and Space would press a button of the pay
// centre's).
gboolean noticeKey(GtkWidget* cover, GdkEventKey* key, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(cover);
  if (!GTK_IS_WINDOW(top)) return TRUE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  GtkDirectionType direction = GTK_DIR_TAB_FORWARD;
  if (activates(key->keyval)) {
    if (focus && gtk_widget_is_ancestor(focus, cover) && !justShown(cover)) gtk_widget_activate(focus);
    return TRUE;
  }
  switch (key->keyval) {
  case GDK_KEY_Tab: case GDK_KEY_Right: case GDK_KEY_Down: break;
  case GDK_KEY_ISO_Left_Tab: case GDK_KEY_Left: case GDK_KEY_Up: direction = GTK_DIR_TAB_BACKWARD; break;
  default: return TRUE;
  }
  // Past the last button the focus comes round to the first.
  GtkWidget* notice = gtk_bin_get_child(GTK_BIN(cover));
  if (notice && !gtk_widget_child_focus(notice, direction)) {
    gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    gtk_widget_child_focus(notice, direction);
  }
  return TRUE;
}

struct WayWidgets {
  unsigned style;
  const char* key;
};

const WayWidgets kWays[] = {{JMPayWays::kWxH5, "wx"},     {JMPayWays::kAlipayH5, "alipay"},
                            {JMPayWays::kPtb, "ptb"},     {JMPayWays::kDjq, "djq"},
                            {JMPayWays::kAlipayApp, "GFAlipay"}, {JMPayWays::kGFWxH5, "GFWx"},
                            {JMPayWays::kStars, "xin"}};

std::weak_ptr<BXNewPayVC>& shown() {
  static std::weak_ptr<BXNewPayVC> last;
  return last;
}

} // namespace

std::shared_ptr<BXNewPayVC> BXNewPayVC::current() { return shown().lock(); }

const char* BXNewPayVC::kBusy = "已有订单正在支付";

bool BXNewPayVC::isOpen() {
  std::shared_ptr<BXNewPayVC> pay = current();
  return pay && pay->m_centre && !pay->m_centre->closed();
}

void BXNewPayVC::closeOpen() {
  if (isOpen()) current()->popAction();
}

bool BXNewPayVC::loadToPayVCWithroleid(const JMPayOrder& order, JMPayOrderContext::Success success,
                                       JMPayOrderContext::Failure faild) {
  BXScreenHost& host = BXScreenHost::shared();
  if (!host.account()) {
    JM_LOG_ERROR("BXNewPayVC::loadToPayVCWithroleid no account platform");
    return false;
  }
  // One decimal number: "1.2.3" passes the digits-and-dots check but is no
  // price.
  if (!URLEncode::isNumber(order.money) || !JMPayMoney::isDecimal(order.money)) {
    QZVMessage::showMessage(std::string("金额格式异常"), host.topWindow().view());
    return false;
  }
  // One pay centre at a time: a second order (a double tap on the game's
  // button) is refused and told so, once; the open one goes on.
  if (isOpen()) {
    JM_LOG_ERROR("BXNewPayVC::loadToPayVCWithroleid %s", kBusy);
    if (faild) faild(kBusy, "3", order.money);
    return false;
  }
  if (JMPayScreens::helperButton()) JMPayScreens::helperButton()(false);
  auto pay = BXScreenRegistry::shared().instantiateAs<BXNewPayVC>("BXNewPayVC", "BXNewPayVC");
  if (!pay) return false;
  JMAccountPlatform& account = *host.account();
  pay->m_centre = std::make_shared<JMPayCentre>(
      JMPayCentre::Services{account.pay(), account.encoded(), account.session(), BXPayPlug::sharedInstance(),
                            account.debits(), JMPayScreens::repeatOnClock(), [] { return URLEncode::getOrderNumber(); }},
      JMPayOrderContext(order, std::move(success), std::move(faild)));
  shown() = pay;
  auto nav = std::make_shared<BXBaseNav>(pay);
  nav->modalPresentationStyle = UIModalPresentationStyle::FullScreen;
  UIWindow& window = host.mainWindow();
  if (!window.rootViewController()) window.setRootViewController(std::make_shared<UIViewController>());
  window.makeKeyAndVisible();
  window.rootViewController()->presentViewController(nav, true);
  return true;
}

BXNewPayVC::~BXNewPayVC() {
  if (m_centre) m_centre->attach(nullptr);
  if (m_cover) m_cover.removeFromSuperview();
}

void BXNewPayVC::viewDidLoad() {
  BXBaseVC::viewDidLoad();
  view().setBackgroundColor(UIColor::whiteColor());
  // 15 points from the edge: this host has no home indicator to keep clear of.
  for (const char* id : {"infoView", "typeView"}) gtk_widget_set_margin_start(outlet(id).widget(), 15);
  SetBarTitleViewWithTitle("充值中心", UIImage::sdkImageNamed("bex_pay_titleIcon"));
  if (!m_centre) {
    JM_LOG_ERROR("BXNewPayVC::viewDidLoad a pay centre made without an order");
    return;
  }
  m_centre->attach(this);
  connectButtons();
  m_centre->load();
}

void BXNewPayVC::viewDidLayoutSubviews() {
  BXBaseVC::viewDidLayoutSubviews();
  UINavigationController* nav = navigationController();
  bool bar = nav && !nav->isNavigationBarHidden();
  fitPayContent(view().widget(), outlet("contentView").widget(), bar ? static_cast<int>(BXScreenMetrics::kNavigationAreaHeight) : 0);
  if (m_cover) {
    m_cover.setFrame(view().bounds());
    m_dim.setFrame(view().bounds());
  }
  if (m_notice && m_notice->view()) m_notice->view().setCenter(CGPoint{view().bounds().midX(), view().bounds().midY()});
}

void BXNewPayVC::connectButtons() {
  auto on = [this](const std::string& id, std::function<void()> action) {
    onPayTap(outlet(id).widget(), std::move(action));
  };
  for (const WayWidgets& way : kWays) {
    unsigned style = way.style;
    on(std::string(way.key) + "IconBtn", [this, style] { m_centre->setPayStyle(style); });
  }
  on("couponsBtn", [this] { m_centre->goToCoupons(); });
  on("payBtn", [this] { m_centre->doPay(); });
}

void BXNewPayVC::setText(const char* id, const std::string& text) {
  if (GtkWidget* label = outlet(id).widget(); label && GTK_IS_LABEL(label)) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

void BXNewPayVC::payCentreChanged() {
  const JMPayCentre& centre = *m_centre;
  setText("productNameL", centre.productNameText());
  // The list price struck through.
  if (GtkWidget* money = outlet("moneyL").widget()) {
    gchar* escaped = g_markup_escape_text(centre.moneyText().c_str(), -1);
    gtk_label_set_markup(GTK_LABEL(money), (std::string("<s>") + escaped + "</s>").c_str());
    g_free(escaped);
  }
  setText("realMoneyL", centre.realMoneyText());
  setText("discountL", centre.discountText());
  const JMPayWays& ways = centre.ways();
  setText("remainPtbL", ways.balances.remainPtb);
  setText("remainDjqL", ways.balances.remainDjq);
  setText("remainXinL", ways.balances.remainXin);
  if (!centre.couponsTitle().empty()) gtk_button_set_label(GTK_BUTTON(outlet("couponsBtn").widget()), centre.couponsTitle().c_str());
  markWays();
}

void BXNewPayVC::markWays() {
  UIImage selected = UIImage::sdkImageNamed("bex_pay_btnSelectedBg");
  UIImage normal = UIImage::sdkImageNamed("bex_pay_btnNormalBg");
  for (const WayWidgets& way : kWays) {
    std::string key = way.key;
    // Shown only by the server's list, whatever shows the whole screen again.
    GtkWidget* row = outlet(key + "View").widget();
    gtk_widget_set_no_show_all(row, TRUE);
    gtk_widget_set_visible(row, m_centre->rowShown(way.style));
    bool chosen = m_centre->selectedStyle() == way.style;
    GtkWidget* mark = outlet(key + "Mark").widget();
    gtk_image_set_from_pixbuf(GTK_IMAGE(mark), (chosen ? selected : normal).pixbuf());
    GtkWidget* button = outlet(key + "IconBtn").widget();
    if (chosen)
      gtk_widget_set_state_flags(button, GTK_STATE_FLAG_CHECKED, FALSE);
    else
      gtk_widget_unset_state_flags(button, GTK_STATE_FLAG_CHECKED);
  }
}

void BXNewPayVC::showProgress(bool shown) {
  if (shown)
    BXBusyIndicator::showHUDAddedTo(view(), true);
  else
    BXBusyIndicator::hideHUDForView(view(), true);
}

void BXNewPayVC::showToast(const std::string& text) { QZVMessage::showMessage(text, view()); }

void BXNewPayVC::setPayEnabled(bool enabled) { gtk_widget_set_sensitive(outlet("payBtn").widget(), enabled); }

void BXNewPayVC::pushWebPay(const std::string& url, bool isGFWXH5, const std::string& title) {
  auto page = std::make_shared<BXWebPayVC>();
  page->url = url;
  page->isGFWXH5 = isGFWXH5;
  page->setTitle(title);
  std::weak_ptr<JMPayCentre> centre = m_centre;
  page->webViewCallBack = [centre](BXWebPayVC&) {
    if (auto owner = centre.lock()) owner->webPayReturned();
  };
  if (UINavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void BXNewPayVC::popWebPay() {
  UINavigationController* nav = navigationController();
  if (nav && nav->topViewController() != this) nav->popViewControllerAnimated(true);
}

void BXNewPayVC::showNotice() {
  if (!m_notice) {
    m_notice = std::make_unique<BXPayNoticeView>();
    std::weak_ptr<JMPayCentre> centre = m_centre;
    m_notice->goToGameBlock = [centre](const std::optional<JMPayError>& error, const std::string& status) {
      if (auto owner = centre.lock()) owner->noticeGoToGame(error, status);
    };
    m_notice->goToApplyBlock = [centre](const std::optional<JMPayError>& error, const std::string& status) {
      if (auto owner = centre.lock()) owner->noticeGoToApply(error, status);
    };
  }
  // The cover dims the whole window it is shown on and takes every click
  // and key beside the notice, so nothing under it (another way, 立即支付)
  // answers while the result shows; the notice sits in the middle of it,
  // whatever part of the window the pay centre takes.
  if (!m_cover) {
    GtkWidget* catcher = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(catcher), FALSE);
    gtk_widget_set_name(catcher, "BXPayNoticeCover");
    g_object_ref_sink(catcher);
    g_signal_connect(catcher, "key-press-event", G_CALLBACK(noticeKey), nullptr);
    m_dim = UIView::create({});
    m_dim.setBackgroundColor(UIColor::colorWithRGBA(0, 0, 0, 0.2f));
    gtk_container_add(GTK_CONTAINER(catcher), m_dim.widget());
    m_cover = UIView(catcher);
  }
  UIView window = BXScreenHost::shared().topWindow().view();
  m_cover.setFrame(window.bounds());
  m_dim.setFrame(window.bounds());
  const JMPayNoticeState& state = m_centre->notice();
  m_notice->payError = state.payError;
  m_notice->payStatus = state.payStatus;
  m_notice->statusL().setText(state.statusText);
  UIView notice = m_notice->view();
  if (!notice) return;
  if (!notice.superview()) {
    m_dim.addSubview(notice);
    guardButtons(notice.widget(), m_cover.widget());
  }
  int needed = 0;
  gtk_widget_get_preferred_height_for_width(notice.widget(), static_cast<int>(notice.width()), nullptr, &needed);
  if (needed > notice.height()) notice.setHeight(needed);
  notice.setCenter(CGPoint{m_dim.bounds().midX(), m_dim.bounds().midY()});
  if (!m_cover.superview()) {
    window.addSubview(m_cover);
    g_object_set_data_full(G_OBJECT(m_cover.widget()), kShownAt, new double(IUIClock::current().now()),
                           [](gpointer at) { delete static_cast<double*>(at); });
  }
  // Keys go to the notice's buttons, the first focused, not to the pay
  // centre's.
  gtk_widget_set_can_focus(m_cover.widget(), TRUE);
  GtkWidget* first = notice.viewWithId("cancelBtn").widget();
  gtk_widget_grab_focus(first && gtk_widget_get_can_focus(first) ? first : m_cover.widget());
}

void BXNewPayVC::hideNotice() {
  if (m_cover) m_cover.removeFromSuperview();
}

void BXNewPayVC::presentCoupons(const std::string& money) {
  auto coupons = BXScreenRegistry::shared().instantiateAs<BXCouponsVC>("BXNewPayVC", "BXCouponsVC");
  if (!coupons) return;
  coupons->money = money;
  std::weak_ptr<JMPayCentre> centre = m_centre;
  coupons->couponsBlock = [centre](const BXCouponsModel& coupon) {
    if (auto owner = centre.lock()) owner->chooseCoupon(coupon.cid, coupon.pay_money, coupon.coupon_money);
  };
  presentViewController(coupons, true);
}

void BXNewPayVC::popAction() {
  if (m_centre) m_centre->backButton();
}

// The coupon chooser it presents and the pages pushed over it (the web
// pay page a logout finds on top) go with it: the pay centre is the root
// of its navigation, which closes whole.
void BXNewPayVC::close() {
  if (presentedViewController()) dismissViewControllerAnimated(false);
  if (UINavigationController* nav = navigationController(); nav && nav->viewControllers().size() > 1)
    nav->popToRootViewControllerAnimated(false);
  hiddenLeftBtn();
  showProgress(false);
  BXBaseVC::popAction();
}

void BXNewPayVC::openAddress(const std::string& url) { JMPayScreens::openAddress(url); }

void BXNewPayVC::setHelperButtonShown(bool shown) {
  if (JMPayScreens::helperButton()) JMPayScreens::helperButton()(shown);
}

} // namespace zelo
