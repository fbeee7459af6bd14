/*
 * Runs the home of the user centre: loadData keeps the server's reply in m_dic and setUpUI spreads
 * it over the labels, the badge and the two state flags. Those flags, m_isBang and m_isRz, decide
 * what the phone and real-name rows do. Panels are built on first use, lie on one shared cover and
 * report through blocks that update the home without a new request. Server replies, timers and
 * panel blocks hold the home weakly and do nothing once it is gone. Other rows push screens,
 * logout is handed to logoutBlock, and going back dismisses through the navigation controller.
 */
#include "BXSuUserVC.h"

#include "BXClickCatcher.h"
#include "BXScreenHost.h"
#include "BXScreenRegistry.h"
#include "BXLoginRzView.h"
#include "BXLoginWebView.h"
#include "BXSuBillVC.h"
#include "BXSuForgetView.h"
#include "BXSuHelperButton.h"
#include "BXSuOrderVC.h"
#include "BXSuSubNameVC.h"
#include "BXSuSystem.h"
#include "BXSwitchLook.h"
#include "JMWebLinks.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "BXSuWebPageOpener.h"
#include "BXSuWebPages.h"
#include "BXUserMsgVC.h"
#include "BXSuAlert.h"
#include "IUIClock.h"
#include "JMLog.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

const char* const kUserStoryboard = "BXSuTabBarVC";
const char* const kDarkGrey = "#333333";
const char* const kLightGrey = "#999999";

} // namespace

BXSuUserVC::BXSuUserVC() : UIViewController("BXSuUserVC"), m_api(BXScreenHost::shared().account()) {}

BXSuUserVC::~BXSuUserVC() = default;

void BXSuUserVC::viewDidLoad() { initUI(); }

void BXSuUserVC::initUI() {
  UIView root = view();
  root.setBackgroundColor(UIColor::colorWithHexString("#F5F5F5"));
  BXSuUi::setText(root, "versionL", "V2.71");
  BXSuUi::setImage(root, "backImage", UIImage::sdkImageNamed("BX_nav_back.png"));
  ShareVale* session = m_api.session();
  // Setting a toggle by code can emit "clicked" just as a tap does; while this flag is up, both
  // switch handlers return at once.
  m_settingSwitch = true;
  // Without a session the auto-login switch shows off and the helper-button switch shows on. Both
  // session flags are negative, hence the inversions.
  BXSuUi::setActive(root, "autoLoginBtn", session && !session->isNotAutoLogin());
  BXSuUi::setActive(root, "suspendStatusBtn", !(session && session->isHideSuspend));
  m_settingSwitch = false;
  for (const char* id : {"autoLoginBtn", "suspendStatusBtn"})
    BXSwitchLook::attach(root.viewWithId(id).widget(), root.viewWithId(std::string(id) + "Knob").widget());
  wireActions();
  loadData();
}

void BXSuUserVC::wireActions() {
  UIView root = view();
  // BXSuUi::onClick wires only button widgets, so the rows named here must be buttons in the
  // layout; another widget type is ignored without a log entry.
  BXSuUi::onClick(root, "backBtn", [this] { goBack(); });
  BXSuUi::onClick(root, "copyBtn", [this] { doCopy(); });
  BXSuUi::onClick(root, "autoLoginBtn", [this] { doAutoLoginBtnClick(); });
  BXSuUi::onClick(root, "suspendStatusBtn", [this] { doShowOrHideSuspenBtn(); });
  BXSuUi::onClick(root, "mobileRow", [this] { showBangView(); });
  BXSuUi::onClick(root, "rzRow", [this] { goToRz(); });
  BXSuUi::onClick(root, "forgetRow", [this] { showForgetView(); });
  BXSuUi::onClick(root, "subNameRow", [this] { goToSubNameVC(); });
  BXSuUi::onClick(root, "couponView", [this] { goToCouponVc(); });
  BXSuUi::onClick(root, "ptbBtn", [this] { goToPtbVc(); });
  BXSuUi::onClick(root, "djqBtn", [this] { goToBillVc(); });
  BXSuUi::onClick(root, "xinBtn", [this] { goToStarsVc(); });
  BXSuUi::onClick(root, "logoutBtn", [this] { doLogout(); });
  // The picture box is wired by its mouse release instead of through onClick. Returning TRUE stops
  // the event from travelling on to parent widgets.
  if (GtkWidget* pay = root.viewWithId("payPicBox").widget()) {
    g_signal_connect(pay, "button-release-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                       static_cast<BXSuUserVC*>(self)->goToWebVc();
                       return TRUE;
                     }),
                     this);
  }
}

void BXSuUserVC::viewWillAppear(bool) {
  // The home draws its own top bar, so the navigation bar is hidden here and shown again on
  // leaving for the pushed screens.
  if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  // The first appearance only raises the flag, because viewDidLoad has already asked for the data.
  // Later ones, such as a return from a pushed screen, load again.
  if (!m_isFirst) {
    m_isFirst = true;
    return;
  }
  loadData();
}

void BXSuUserVC::viewWillDisappear(bool) {
  if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void BXSuUserVC::viewDidLayoutSubviews() {
  UIView root = view();
  if (UIView scroll = root.viewWithId("scrollView")) scroll.setFrame(root.bounds());
  if (GtkWidget* band = root.viewWithId("onePic").widget()) {
    // The band is measured and painted on every layout pass, since it depends on the current width
    // and on the height of the card.
    gtk_widget_set_size_request(band, static_cast<int>(root.width()), headerBandHeight());
    BXSuUi::setImage(root, "onePic", UIImage::imageWithColor(UIColor::colorWithHexString("#6036E7")));
  }
  if (m_coverView) m_coverView.setFrame(coverHost().bounds());
  // Shadows and click handlers are set up once. Another pass through the code below would connect
  // the grid buttons again, and one tap would then open several screens.
  if (m_isLayout) return;
  m_isLayout = true;
  if (UIView user = root.viewWithId("userView")) user.setShadowWithCornerRadius(10, 3, {0, 2});
  for (const char* id : {"couponView", "btnsView", "infoView", "setView"})
    if (UIView card = root.viewWithId(id)) card.setShadowWithRadius(10);
  const char* grid[] = {"boxBtn", "msgBtn", "kefuBtn", "orderBtn"};
  for (int i = 0; i < 4; ++i) {
    UIView button = root.viewWithId(grid[i]);
    if (!button) continue;
    // The order of the names fixes the tags: boxBtn gets 10, msgBtn 11, kefuBtn 12 and orderBtn
    // 13, which goToOtherVC switches on.
    button.setTag(10 + i);
    int tag = 10 + i;
    BXSuUi::onClick(root, grid[i], [this, tag] { goToOtherVC(tag); });
  }
}

// The band ends half a gap below the player's card, so the balances
// below it sit on the page and not on the band.
int BXSuUserVC::headerBandHeight() {
  UIView root = view();
  GtkWidget* content = root.viewWithId("contentBox").widget();
  GtkWidget* top = root.viewWithId("topBar").widget();
  GtkWidget* card = root.viewWithId("userView").widget();
  // A fixed height stands in when the layout lacks one of the three outlets.
  if (!content || !top || !card) return 150;
  int topHeight = 0, cardHeight = 0;
  gtk_widget_get_preferred_height(top, nullptr, &topHeight);
  gtk_widget_get_preferred_height(card, nullptr, &cardHeight);
  int spacing = gtk_box_get_spacing(GTK_BOX(content));
  // With a margin of 10, a top bar of 44, a spacing of 12 and a card of 80, the band is 10 + 44 +
  // 12 + 80 + 6 = 152 high. The heights are natural ones, so they do not depend on the size
  // allotted so far.
  return gtk_widget_get_margin_top(content) + topHeight + spacing + cardHeight + spacing / 2;
}

void BXSuUserVC::loadData() {
  std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
  m_api.home(
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // In the reply "a" is the status, with 1 for success, "b" the text to show on a refusal
        // and "c" the data of the home.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return self->loadFailed(BXSuText::of(reply, "b"));
        // The data must be stored before setUpUI runs, which reads it there and again in
        // setIsBang.
        self->m_dic = JMLooseRead::field(reply, "c");
        self->setUpUI();
      },
      [weak] {
        if (auto self = weak.lock()) self->loadFailed("");
      });
}

// A reply that is no page (an error page, say) reads as an empty refusal:
// the home says the server failed instead of an empty toast, and a home
// never filled shows its rows titled and no badge.
void BXSuUserVC::loadFailed(const std::string& text) {
  toast(text.empty() ? kServerError : text);
  // After one good load a failure shows only the toast, and the earlier values stay on screen.
  if (!m_dic.is_null()) return;
  UIView root = view();
  BXSuUi::setText(root, "nickL", kServerError);
  BXSuUi::setVisible(root, "msgNumL", false);
  setIsBang(false);
  setIsRz(false);
}

void BXSuUserVC::setUpUI() {
  UIView root = view();
  BXSuHomeCard card = BXSuHomeCard::fromData(m_dic);
  BXSuUi::setImageUrl(root, "iconView", card.avatar, "bx_noPic.png");
  // An empty address means no VIP picture: the outlet is hidden and the level picture moves left,
  // from 60 to 5, into its place.
  bool vip = !card.vipPic.empty();
  BXSuUi::setVisible(root, "vipPic", vip);
  if (UIView pay = root.viewWithId("payPicBox")) pay.setX(vip ? 60 : 5);
  if (vip) BXSuUi::setImageUrl(root, "vipPic", card.vipPic, "");
  BXSuUi::setImageUrl(root, "payPic", card.payPic, "");
  BXSuUi::setText(root, "nickL", card.nick);
  BXSuUi::setText(root, "nameL", card.nameText);
  BXSuUi::setText(root, "ptbL", card.ptb);
  BXSuUi::setText(root, "djqL", card.djq);
  BXSuUi::setText(root, "xinL", card.xin);
  setIsBang(card.isBang);
  setIsRz(card.isRz);
  BXSuUi::setMarkup(root, "couponMoneyL", BXSuUi::priceMarkup(card.couponMoney, "Medium 14"));
  BXSuUi::setText(root, "couponNumL", card.couponNum);
  // The badge shows from one unread message on; at zero it is hidden and its text left alone.
  BXSuUi::setVisible(root, "msgNumL", card.unread >= 1);
  if (card.unread >= 1) BXSuUi::setText(root, "msgNumL", card.unreadText);
}

double BXSuUserVC::payPicLeft() const {
  // The cast is needed because view() is not const; the position is only read.
  UIViewController* self = const_cast<BXSuUserVC*>(this);
  UIView pay = self->view().viewWithId("payPicBox");
  return pay ? pay.x() : 0;
}

void BXSuUserVC::setIsBang(bool bound) {
  m_isBang = bound;
  UIView root = view();
  BXSuUi::setText(root, "mobileTitleL", bound ? "更换手机号" : "手机绑定");
  // The number comes from the last reply in m_dic. After a binding made on this screen that reply
  // is out of date, so the caller writes the new number over it.
  BXSuUi::setText(root, "mobileL", bound ? BXSuHomeCard::fromData(m_dic).mobile : "去绑定");
  BXSuUi::setTextColor(root, "mobileL", bound ? kDarkGrey : kLightGrey);
}

void BXSuUserVC::setIsRz(bool verified) {
  m_isRz = verified;
  UIView root = view();
  BXSuUi::setText(root, "rzL", verified ? "已认证" : "未认证");
  BXSuUi::setTextColor(root, "rzL", verified ? kDarkGrey : kLightGrey);
}

void BXSuUserVC::toast(const std::string& text) { QZVMessage::showMessage(text, view()); }

void BXSuUserVC::doCopy() {
  BXSuSystem::copyToPasteboard(BXSuText::of(JMLooseRead::field(m_dic, "uinfo"), "user_login"));
  std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
  // The toast follows a tenth of a second after the copy, by which time the home may be closed.
  IUIClock::current().schedule(0.1, 0, [weak] {
    if (auto self = weak.lock()) self->toast("账号复制成功");
  });
}

void BXSuUserVC::doAutoLoginBtnClick() {
  if (m_settingSwitch) return;
  if (ShareVale* session = m_api.session())
    session->setIsNotAutoLogin(!BXSuUi::isActive(view(), "autoLoginBtn"));
}

// A click has already flipped the toggle: switching off waits for the
// alert's confirmation, switching on only shows the switch on again (the
// helper button stays hidden until the game restarts).
void BXSuUserVC::doShowOrHideSuspenBtn() {
  if (m_settingSwitch) return;
  // The state before the click is the opposite of what the toggle shows now.
  bool wasOn = !BXSuUi::isActive(view(), "suspendStatusBtn");
  if (!wasOn) return;
  m_settingSwitch = true;
  // The switch goes back on until the alert is answered, so cancelling needs no handler of its
  // own.
  BXSuUi::setActive(view(), "suspendStatusBtn", true);
  m_settingSwitch = false;
  doShowAlterWarnUser();
}

void BXSuUserVC::doShowAlterWarnUser() {
  std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
  auto alert = std::make_shared<BXSuAlert>(
      "温馨提示", "确定关闭悬浮窗？关闭后需要重新启动游戏才能显示悬浮窗",
      std::vector<BXSuAlert::Action>{{"确定",
                                      [weak](const std::string&) {
                                        auto self = weak.lock();
                                        if (!self) return;
                                        // Only the confirmation turns the switch off and marks the
                                        // helper button hidden in the session. The guard keeps
                                        // this change from being taken for a tap and raising the
                                        // alert again.
                                        self->m_settingSwitch = true;
                                        BXSuUi::setActive(self->view(), "suspendStatusBtn", false);
                                        self->m_settingSwitch = false;
                                        if (ShareVale* session = self->m_api.session()) session->isHideSuspend = true;
                                      }},
                                     {"取消", nullptr, true}});
  presentViewController(alert, true);
}

UIView BXSuUserVC::coverView() {
  if (!m_coverView) {
    m_coverView = UIView::create(view().bounds());
    // The home's own reference keeps the cover alive while showInCover takes it off one parent and
    // adds it to another.
    g_object_ref_sink(m_coverView.widget());
    gtk_widget_set_name(m_coverView.widget(), "coverView");
    m_coverView.setBackgroundColor(UIColor::colorWithRGBA(0, 0, 0, 0.2f));
    // A click beside the panel leaves the home under it alone.
    BXClickCatcher::install(m_coverView);
  }
  return m_coverView;
}

// The cover dims everything the user centre shows, its tab bar included,
// so it goes on the outermost controller's view.
UIView BXSuUserVC::coverHost() {
  UIViewController* outer = this;
  while (outer->parentViewController()) outer = outer->parentViewController();
  return outer->view();
}

void BXSuUserVC::showInCover(UIView panel) {
  m_coveredPanel = panel;
  UIView cover = coverView();
  UIView host = coverHost();
  // The cover gets its size before the panel is centred, because the centre is taken from the
  // cover: 800 by 400 puts it at 400, 200.
  cover.setFrame(host.bounds());
  if (panel.superview() != cover) {
    panel.removeFromSuperview();
    cover.addSubview(panel);
  }
  panel.setCenter({cover.width() / 2, cover.height() / 2});
  // The outermost view is looked up at each showing, so the cover moves along if the home has come
  // under another parent.
  if (cover.superview() != host) {
    cover.removeFromSuperview();
    host.addSubview(cover);
  }
  host.bringSubviewToFront(cover);
}

// A panel without a close button shown (a check the server requires)
// keeps the Escape from closing the user centre under it; without a panel
// Escape is the home's back button.
bool BXSuUserVC::escapePressed() {
  if (!m_coverView || !m_coverView.superview() || !m_coveredPanel) {
    goBack();
    return true;
  }
  GtkWidget* close = m_coveredPanel.viewWithId("closeBtn").widget();
  // Pressing the panel's own button lets it close in its usual way. The visibility test includes
  // the parents, and Escape counts as handled even when nothing is pressed.
  if (close && GTK_IS_BUTTON(close) && gtk_widget_is_visible(close)) gtk_button_clicked(GTK_BUTTON(close));
  return true;
}

BXSuBangView& BXSuUserVC::bangView() {
  if (!m_bangView) {
    m_bangView = std::make_unique<BXSuBangView>();
    std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
    m_bangView->backBlock = [weak](const std::string& masked) {
      auto self = weak.lock();
      if (!self) return;
      self->toast("绑定成功");
      // setIsBang writes the number from the old reply, so the masked number from the panel must
      // be set after it.
      self->setIsBang(true);
      BXSuUi::setText(self->view(), "mobileL", masked);
    };
  }
  return *m_bangView;
}

BXSuJieView& BXSuUserVC::jieView() {
  if (!m_jieView) {
    m_jieView = std::make_unique<BXSuJieView>();
    std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
    m_jieView->backBlock = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->toast("解绑成功");
      // The flag flips at once, so the next tap on the phone row opens the binding panel and not
      // the unbinding one.
      self->setIsBang(false);
    };
  }
  return *m_jieView;
}

void BXSuUserVC::showBangView() { showInCover(m_isBang ? jieView().view() : bangView().view()); }

BXLoginRzView& BXSuUserVC::rzView() {
  if (!m_rzView) {
    m_rzView = std::make_shared<BXLoginRzView>();
    m_rzView->isShowCover = true;
    // The panel is handed the same cover that showInCover uses, so both work on one view.
    m_rzView->cover = coverView();
    std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
    m_rzView->rzBlock = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->toast("认证成功");
      self->setIsRz(true);
    };
    m_rzView->goToDetail = [weak] {
      if (auto self = weak.lock()) self->goToDetailWebVc();
    };
    m_rzView->goToReceive = [weak](const std::string& url) {
      if (auto self = weak.lock()) self->goToReceiveWebVcWithUrl(url);
    };
  }
  return *m_rzView;
}

BXSuForgetView& BXSuUserVC::forgetView() {
  if (!m_forgetView) {
    m_forgetView = std::make_shared<BXSuForgetView>();
    m_forgetView->isShowCover = true;
    m_forgetView->cover = coverView();
  }
  return *m_forgetView;
}

void BXSuUserVC::goToRz() {
  // A verified player has nothing left to do here, so the row does not react.
  if (m_isRz) return;
  showInCover(rzView().view());
}

void BXSuUserVC::showForgetView() {
  // The label's text serves as the test for a bound phone, so this string must stay equal to the
  // one setIsBang writes.
  if (BXSuUi::text(view(), "mobileL") == "去绑定") return toast("请先绑定手机号");
  showInCover(forgetView().view());
}

// The web panel lies over the real-name panel, inside it.
void BXSuUserVC::goToDetailWebVc() {
  ShareVale* session = m_api.session();
  if (!session) return;
  // One web view serves both pages opened from the real-name panel, so title, address and the
  // "more" setting are set anew each time.
  if (!m_webView) m_webView = std::make_unique<BXLoginWebView>(*session);
  m_webView->setName("防沉迷系统详情");
  m_webView->setUrl(session->serverAddress().value_or("") + "Agreement/Information2");
  m_webView->setIsShowMore(false);
  m_webView->showOver(rzView().view());
}

void BXSuUserVC::goToReceiveWebVcWithUrl(const std::string& url) {
  ShareVale* session = m_api.session();
  if (!session) return;
  // The address comes from the panel's block, so it is checked against the session's configured
  // hosts first; a refused one is logged and no web view is built.
  if (!JMWebLinks::mayOpenOutside(url, *session)) {
    JM_LOG_WARN("BXSuUserVC::goToReceiveWebVcWithUrl an address outside the configured hosts is not opened");
    return;
  }
  if (!m_webView) m_webView = std::make_unique<BXLoginWebView>(*session);
  m_webView->setName("实名奖励领取");
  m_webView->setUrl(url);
  m_webView->setIsShowMore(true);
  m_webView->showOver(rzView().view());
}

void BXSuUserVC::push(std::shared_ptr<UIViewController> controller) {
  UINavigationController* nav = navigationController();
  // A null controller is ignored, so a registry result can be passed on unchecked.
  if (nav && controller) nav->pushViewController(std::move(controller), true);
}

void BXSuUserVC::goToWebVc() {
  ShareVale* session = m_api.session();
  if (!session) return;
  // The page's title and address depend on the session, so nothing opens without one.
  BXSuWebPages::Page page = BXSuWebPages::titleLevels(*session);
  push(BXSuWebPageOpener::make({page.name, page.url, true, false}));
}

void BXSuUserVC::goToOtherVC(int tag) {
  ShareVale* session = m_api.session();
  switch (tag) {
  case 10:
    if (!BXSuSystem::openBox(session)) toast(BXSuSystem::kBoxClosed);
    return;
  case 11: {
    auto messages = std::make_shared<BXUserMsgVC>();
    std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
    // Reading a message lowers the home's badge through this block, without waiting for a reload.
    messages->refreshBlock = [weak] {
      if (auto self = weak.lock()) self->messageRead();
    };
    return push(messages);
  }
  case 12:
    if (session) push(BXSuWebPageOpener::make({"智能客服", BXSuWebPageOpener::chatPage(*session), true, false}));
    return;
  // Tag 13, the orders button, ends up here.
  default:
    push(std::make_shared<BXSuOrderVC>());
  }
}

void BXSuUserVC::messageRead() {
  // The new count is worked out from the text on the badge, not from m_dic, so several messages
  // read in a row each count from the last result.
  std::string badge = BXSuHomeCard::badgeAfterRead(BXSuUi::text(view(), "msgNumL"));
  BXSuUi::setText(view(), "msgNumL", badge);
  if (badge.empty()) BXSuUi::setVisible(view(), "msgNumL", false);
}

void BXSuUserVC::goToCouponVc() { push(BXScreenRegistry::shared().instantiate(kUserStoryboard, "BXSuCouponVC")); }

void BXSuUserVC::goToPtbVc() { pushLedger(true, false); }

void BXSuUserVC::goToBillVc() { pushLedger(false, false); }

void BXSuUserVC::goToStarsVc() { pushLedger(false, true); }

// One screen class shows three ledgers: ptb sets the first flag, stars the second, and djq
// neither. The flags are set before the push, so the screen has them when it appears.
void BXSuUserVC::pushLedger(bool isPtb, bool isStars) {
  auto ledger = BXScreenRegistry::shared().instantiateAs<BXSuBillVC>(kUserStoryboard, "BXSuBillVC");
  if (!ledger) return;
  ledger->isPtb = isPtb;
  ledger->isStars = isStars;
  push(ledger);
}

void BXSuUserVC::goToSubNameVC() {
  auto subNames = BXScreenRegistry::shared().instantiateAs<BXSuSubNameVC>(kUserStoryboard, "BXSuSubNameVC");
  if (!subNames) return;
  subNames->iconUrl = BXSuText::of(JMLooseRead::field(m_dic, "uinfo"), "avatar");
  std::weak_ptr<BXSuUserVC> weak = weakSelf(this);
  subNames->logoutBlock = [weak] {
    auto self = weak.lock();
    // The home's block is looked up when the logout happens, so one assigned after this screen was
    // pushed still runs.
    if (self && self->logoutBlock) self->logoutBlock();
  };
  push(subNames);
}

void BXSuUserVC::doLogout() {
  if (logoutBlock) logoutBlock();
}

void BXSuUserVC::goBack() {
  UINavigationController* nav = navigationController();
  if (!nav) return;
  JMAccountPlatform* platform = BXScreenHost::shared().account();
  // In a tab that presents nothing, this request passes to the tab bar's presenter and closes the
  // user centre. The completion captures the platform and not the home, which may be gone by then.
  nav->dismissViewControllerAnimated(true, [platform] { BXSuHelperButton::showUnlessHidden(platform); });
}

} // namespace zelo
