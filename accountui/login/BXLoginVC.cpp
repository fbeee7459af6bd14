/*
 * Runs the login window from its opening to its closing. loadAlterLoginVCResultSuccess makes the
 * window, and viewDidLoad builds a panel of three cards and may start an automatic login. Logins
 * end in loginSucceeded or loginRefused. A success goes through initGameView, a real-name panel
 * when asked for, the notice and the sub-name view to loginSuccessLogintime, which calls the
 * success block and has the window faded out. m_loginData carries the server's answer along that
 * path, and the request callbacks hold the controller weakly.
 */
#include "BXLoginVC.h"

#include "BXAlertView.h"
#include "BXAnimation.h"
#include "BXBusyIndicator.h"
#include "BXClickCatcher.h"
#include "BXNavigationController.h"
#include "BXScreenHost.h"
#include "BXScreenshot.h"
#include "JMLog.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace zelo {

namespace {
constexpr double kPanelWidth = 300;
constexpr double kButtonsHeight = 50;
constexpr double kCardHeight = 270;
constexpr double kPanelHeight = kButtonsHeight + kCardHeight;
// The panel starts this far above its resting place and slides this far down when the login is
// done.
constexpr double kDrop = 600;
// The type buttons are tagged from here, so tag minus 10 is the page: tag 12 is page 2.
constexpr int kFirstTypeTag = 10;

std::string textOf(const JMJson& value) { return JMLooseRead::text(value).value_or(""); }

JMAccountPlatform* platform() { return BXScreenHost::shared().account(); }

// The picture goes to a file only its owner may read, made before a byte
// is written.
cairo_status_t writeToFd(void* fd, const unsigned char* data, unsigned int length) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; a result of
  // zero or less is reported as an error, and saveRegistrationPicture then removes the file.
  while (length > 0) {
    ssize_t written = write(*static_cast<int*>(fd), data, length);
    if (written <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}
} // namespace

// One set of hooks for the whole process, made on first use. A hook may be unset, so test it
// before calling, as the callers below do.
BXLoginVC::Hooks& BXLoginVC::hooks() {
  static Hooks hooks;
  return hooks;
}

// Handed out by reference, so a caller can point the pictures at another folder.
std::string& BXLoginVC::screenshotDir() {
  static std::string dir = ShareVale::defaultDataDir() + "/screenshots";
  return dir;
}

namespace {
// Held weakly, so remembering the shown login does not keep it alive once its window has gone.
std::weak_ptr<BXLoginVC>& shownLogin() {
  static std::weak_ptr<BXLoginVC> shown;
  return shown;
}
} // namespace

// One login window at a time: opening it again (a game asking to log in
// again while it shows) takes the earlier one away, which would otherwise
// stay behind the new one and ask for a second login.
std::shared_ptr<BXLoginVC> BXLoginVC::loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed) {
  if (auto earlier = shownLogin().lock(); earlier && earlier->m_keyWindow) {
    // Moving the window out leaves the earlier controller without one, so a closing animation
    // still under way finds m_keyWindow empty and stops. The local keeps the window alive through
    // setHidden. Neither block of the earlier login is called.
    std::shared_ptr<UIWindow> window = std::move(earlier->m_keyWindow);
    window->setHidden(true);
  }
  if (hooks().hideHelper) hooks().hideHelper();
  auto vc = BXScreenRegistry::shared().instantiateAs<BXLoginVC>("BXUserShow", "BXLoginVC");
  if (!vc) vc = std::make_shared<BXLoginVC>();
  vc->m_success = std::move(success);
  vc->m_failed = std::move(failed);
  BXScreenHost& host = BXScreenHost::shared();
  vc->m_keyWindow = UIWindow::create({0, 0, static_cast<double>(host.width()), static_cast<double>(host.height())},
                                     kWindowLevel);
  UIView background = vc->m_keyWindow->view();
  background.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.0f));
  // From here the window holds the controller and the controller holds the window. The pair lives
  // until m_keyWindow is moved out or reset, which is why each way of closing has to do one of the
  // two.
  vc->m_keyWindow->setRootViewController(std::make_shared<BXNavigationController>(vc));
  vc->m_keyWindow->makeKeyAndVisible();
  shownLogin() = vc;
  // The dimming goes from alpha 0 to 0.5 as t goes from 0 to 1; goBackToPreviousWindow later
  // starts from whatever alpha was reached.
  BXAnimation::run(background.widget(), 0, 0.5, [background](double t) {
    UIView(background).setBackgroundColor(UIColor::fromHexValue(0x000000, static_cast<float>(0.5 * t)));
  });
  return vc;
}

BXLoginVC::~BXLoginVC() {
  // Gives back the reference that coverBesidePanel sank; the cover is null when the real-name
  // panel never came up.
  if (m_besidePanel) g_object_unref(m_besidePanel.widget());
}

// Centres the 320 high panel: in a view 720 high it rests at 200.
double BXLoginVC::panelY() { return (view().height() - kPanelHeight) / 2; }

void BXLoginVC::viewDidLoad() {
  BXBaseVC::viewDidLoad();
  view().setBackgroundColor(UIColor::clearColor());
  // Has to come first: the lines below place the widgets it finds, and pwdView copies m_loginView
  // at the moment it is made.
  buildPanel();
  m_nowBtn = m_oneBtn;
  m_indicator.setCenterX(m_oneBtn.centerX());
  // With a resting place of 200 the panel waits at -400 until viewDidAppear slides it in.
  m_loginView.setY(panelY() - kDrop);
  m_loginView.setLayerCornerRadius(8);
  for (BXLoginPanel* card : std::initializer_list<BXLoginPanel*>{&phoneView(), &pwdView(), &randomView()})
    m_content.addSubview(card->view());
  setContentOffsetX(0);
  randomView().proposeName();
  JMAccountPlatform* p = platform();
  // An automatic login needs style 1, which loginSucceeded stores, and a session that has not
  // turned it off; otherwise the cards simply wait for the player.
  if (!p || p->session().loginStyle() != 1 || p->session().isNotAutoLogin()) return;
  // A kept token logs in without any password; without one only a password
  // the account core kept is tried.
  JMOptText token = p->session().loginToken();
  if (token && !token->empty()) {
    // The spinner does more than show progress: the manual logins return early while it is up, so
    // none of them can overlap with this one.
    BXBusyIndicator::showHUDAddedTo(m_loginView, true);
    auto weak = weakSelf(this);
    p->login().doNoPwdLoginWithSuccess(
        [weak](const LoginResult& result) {
          if (auto self = weak.lock()) self->loginSucceeded(result);
        },
        [weak](const JMJson& message, const JMJson& code) {
          if (auto self = weak.lock()) self->loginRefused(message, code);
        });
    return;
  }
  JMOptText password = p->session().passWord();
  if (password && !password->empty()) quickLogin();
}

// The scene's panel, type buttons (tags 10, 11, 12), underline and card
// holder come from the layout; the panel is centred on the window.
void BXLoginVC::buildPanel() {
  UIView root = view();
  m_loginView = outlet("loginView");
  if (!m_loginView) {
    m_loginView = UIView::create({});
    root.addSubview(m_loginView);
  }
  m_loginView.setFrame({(root.width() - kPanelWidth) / 2, panelY(), kPanelWidth, kPanelHeight});
  m_loginView.setBackgroundColor(UIColor::whiteColor());
  // A click on the panel's blank part (beside a card or a panel shown on
  // it) is the panel's, as its cards' are.
  BXClickCatcher::install(m_loginView);
  m_btnsView = outlet("btnsView");
  const char* ids[] = {"oneBtn", "twoBtn", "threeBtn"};
  for (int i = 0; i < 3; ++i) {
    UIButton button(outlet(ids[i]).widget());
    // A button the layout lacks is skipped, and the check at the end of the method logs the gap if
    // it was the first one.
    if (!button) continue;
    button.setTag(kFirstTypeTag + i);
    button.setFont(UIFont::systemFontOfSize(15));
    button.setTitleColor(UIColor::colorWithHexString("#666666"));
    button.setTitleColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Selected);
    button.setSelected(i == 0);
    GtkWidget* widget = button.widget();
    button.addTarget([this, widget] { doTypeBtnClick(UIButton(widget)); });
    if (i == 0) m_oneBtn = button;
  }
  m_indicator = outlet("indicator");
  m_indicator.setBackgroundColor(UIColor::colorWithHexString("#4988FD"));
  m_scrollView = outlet("scrollView");
  m_scrollView.setClipsToBounds(true);
  m_content = outlet("content");
  if (!m_btnsView || !m_oneBtn || !m_indicator || !m_scrollView || !m_content)
    JM_LOG_ERROR("BXLoginVC: the layout lacks a part of the panel");
}

// Escape takes a card opened over the login panel (the password reset)
// back to it; the panel itself stays, since the game has no way on without
// a login.
bool BXLoginVC::escapePressed() {
  // The member is tested instead of calling pwdView(), which would create the card just to close
  // something on it. True is returned whether or not a card was open.
  if (m_pwdView) m_pwdView->closeForgetView();
  return true;
}

void BXLoginVC::viewWillAppear(bool animated) {
  BXBaseVC::viewWillAppear(animated);
  hiddenNavBar(true);
}

void BXLoginVC::viewWillDisappear(bool animated) {
  BXBaseVC::viewWillDisappear(animated);
  hiddenNavBar(false);
}

void BXLoginVC::viewDidAppear(bool animated) {
  BXBaseVC::viewDidAppear(animated);
  UIView panel = m_loginView;
  // The start is read from the panel, so the first appearance slides it down by 600, while a later
  // one with the panel already in place moves nothing.
  double from = panel.y(), to = panelY();
  BXAnimation::run(panel.widget(), 0, 0.5, [panel, from, to](double t) { UIView(panel).setY(from + (to - from) * t); });
}

// Offered but not placed: nothing in the window shows it.
BXQuickLoginView& BXLoginVC::quickView() {
  if (!m_quickView) m_quickView = std::make_shared<BXQuickLoginView>();
  return *m_quickView;
}

// The card is made on first use and kept. It belongs to this controller, so its blocks capture the
// controller weakly; a strong capture would make the two keep each other alive.
BXPhoneLoginView& BXLoginVC::phoneView() {
  if (!m_phoneView) {
    m_phoneView = std::make_shared<BXPhoneLoginView>();
    auto weak = weakSelf(this);
    m_phoneView->loginBlock = [weak](const std::string& phone, const std::string& code) {
      if (auto self = weak.lock()) self->phoneLoginWithNumber(phone, code);
    };
    m_phoneView->protocolBlock = [weak] {
      if (auto self = weak.lock()) self->goToProtocalVc();
    };
  }
  return *m_phoneView;
}

BXPwdLoginView& BXLoginVC::pwdView() {
  if (!m_pwdView) {
    m_pwdView = std::make_shared<BXPwdLoginView>();
    auto weak = weakSelf(this);
    m_pwdView->loginBlock = [weak](const std::string& name, const std::string& pwd) {
      if (auto self = weak.lock()) self->pwdLoginWithName(name, pwd);
    };
    m_pwdView->loginView = m_loginView;
  }
  return *m_pwdView;
}

BXRandomLoginView& BXLoginVC::randomView() {
  if (!m_randomView) {
    m_randomView = std::make_shared<BXRandomLoginView>();
    auto weak = weakSelf(this);
    m_randomView->loginBlock = [weak](const std::string& name, const std::string& pwd) {
      if (auto self = weak.lock()) self->doRegisterWithName(name, pwd);
    };
    m_randomView->protocolBlock = [weak] {
      if (auto self = weak.lock()) self->goToProtocalVc();
    };
  }
  return *m_randomView;
}

BXLoginRzView& BXLoginVC::rzView() {
  if (!m_rzView) {
    m_rzView = std::make_shared<BXLoginRzView>();
    auto weak = weakSelf(this);
    m_rzView->rzBlock = [weak] {
      auto self = weak.lock();
      if (!self) return;
      // A commit changes the card's own copy of the login data. Taking it back here lets
      // loginSuccessLogintime report the new rzStatus instead of the one the login brought.
      if (self->m_rzView->loginData()) self->m_loginData = self->m_rzView->loginData();
      self->coverBesidePanel(false);
      // The panel stays hidden while the notice is fetched and shown; goToSuNameVC brings it back.
      self->m_loginView.setHidden(true);
      self->ShowOrHideNotice();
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

BXSubView& BXLoginVC::subNameView() {
  if (!m_subNameView) {
    m_subNameView = std::make_shared<BXSubView>();
    m_subNameView->myVC = this;
    auto weak = weakSelf(this);
    m_subNameView->loginBlock = [weak](const BXSubViewModel& model) {
      if (auto self = weak.lock()) self->callBackLoginWithModel(model);
    };
  }
  return *m_subNameView;
}

// Moves the underline and the selection to the button and shows its card. A tap on the current
// button changes nothing. With a scroll view 300 wide, the button tagged 12 gives the offset 300 *
// 2 = 600.
void BXLoginVC::doTypeBtnClick(UIButton button) {
  if (button == m_nowBtn) return;
  m_indicator.setCenterX(button.centerX());
  button.setSelected(true);
  m_nowBtn.setSelected(false);
  m_nowBtn = button;
  setContentOffsetX(m_scrollView.width() * (button.tag() - kFirstTypeTag));
}

// Cards off the page are hidden as well as clipped: a clipped control
// would still take clicks beside the panel.
void BXLoginVC::setContentOffsetX(double x) {
  m_offsetX = x;
  m_content.setX(-x);
  // The compare is exact: at offset 300 the card whose x is 300 shows and the others hide, so
  // offsets have to match the cards' places in the layout.
  for (BXLoginPanel* card : std::initializer_list<BXLoginPanel*>{&phoneView(), &pwdView(), &randomView()})
    card->view().setHidden(card->view().x() != x);
}

void BXLoginVC::scrollViewDidEndDecelerating(double offsetX) {
  setContentOffsetX(offsetX);
  // The division drops the fraction: 600 over a width of 300 is page 2 and selects tag 12. A page
  // without a button leaves the selection as it was.
  int page = static_cast<int>(offsetX / m_scrollView.width());
  if (UIView button = m_btnsView.viewWithTag(page + kFirstTypeTag)) doTypeBtnClick(UIButton(button.widget()));
}

void BXLoginVC::phoneLoginWithNumber(const std::string& phone, const std::string& code) {
  JMAccountPlatform* p = platform();
  if (!p) return;
  // One login at a time: the spinner shows from the tap until the answer.
  if (BXBusyIndicator::HUDForView(m_loginView)) return;
  BXBusyIndicator::showHUDAddedTo(m_loginView, true);
  auto weak = weakSelf(this);
  p->login().doPhoneYzmLoginWithNumber(
      phone, code,
      [weak](const LoginResult& result) {
        if (auto self = weak.lock()) self->loginSucceeded(result);
      },
      [weak](const JMJson& message, const JMJson& code) {
        if (auto self = weak.lock()) self->loginRefused(message, code);
      });
}

void BXLoginVC::pwdLoginWithName(const std::string& name, const std::string& pwd) {
  JMAccountPlatform* p = platform();
  if (!p) return;
  // One login at a time: the spinner shows from the tap until the answer.
  if (BXBusyIndicator::HUDForView(m_loginView)) return;
  BXBusyIndicator::showHUDAddedTo(m_loginView, true);
  auto weak = weakSelf(this);
  p->login().LonginWithUsername(
      name, pwd,
      [weak](const LoginResult& result) {
        if (auto self = weak.lock()) self->loginSucceeded(result);
      },
      [weak](const JMJson& message, const JMJson& code) {
        if (auto self = weak.lock()) self->loginRefused(message, code);
      });
}

void BXLoginVC::quickLogin() {
  JMAccountPlatform* p = platform();
  if (!p) return;
  // Missing values become empty texts, and the spinner rule of pwdLoginWithName applies here too.
  pwdLoginWithName(p->session().userName().value_or(""), p->session().passWord().value_or(""));
}

// Common end of the phone, password and token logins. It stores the account in the session and
// leaves the spinner up on purpose: a later step takes it down, so no second login can start in
// between.
void BXLoginVC::loginSucceeded(const LoginResult& result) {
  JMAccountPlatform* p = platform();
  if (!p) return;
  ShareVale& session = p->session();
  session.setUserName(JMLooseRead::text(result.userName));
  // The password stays out of the stores: the account core keeps the
  // login token for the next automatic login instead.
  session.setSid(JMLooseRead::text(result.sid));
  // A first value only: a real-name commit and loginSuccessLogintime both overwrite it with an
  // rzStatus.
  session.setIsRz(JMLooseRead::text(result.isck));
  // This is the style viewDidLoad asks for before it tries an automatic login the next time.
  session.setLoginStyle(1);
  m_loginData = result;
  initGameView();
}

// The window stays open after a refusal so the player can try again, which means the failed block
// can run several times for one window.
void BXLoginVC::loginRefused(const JMJson& message, const JMJson& code) {
  BXBusyIndicator::hideHUDForView(m_loginView, true);
  QZVMessage::showMessage(textOf(message), m_loginView);
  loginFailedMessage(message, code);
}

void BXLoginVC::loginFailedMessage(const JMJson& message, const JMJson& code) {
  if (m_failed) m_failed(textOf(message), code);
}

void BXLoginVC::doRegisterWithName(const std::string& name, const std::string& pwd) {
  JMAccountPlatform* p = platform();
  if (!p) return;
  // One login at a time: the spinner shows from the tap until the answer.
  if (BXBusyIndicator::HUDForView(m_loginView)) return;
  BXBusyIndicator::showHUDAddedTo(m_loginView, true);
  auto weak = weakSelf(this);
  p->login().registerNewWithUsername(
      name, pwd,
      [weak, name, pwd](const RegisterResult&) {
        if (auto self = weak.lock()) self->registered(name, pwd);
      },
      [weak](const JMJson& message) {
        auto self = weak.lock();
        if (!self) return;
        BXBusyIndicator::hideHUDForView(self->m_loginView, true);
        QZVMessage::showMessage(textOf(message), self->m_loginView);
        // A refused registration brings a message but no code, so the failed block gets this fixed
        // one.
        self->loginFailedMessage(message, "-8");
      });
}

// The new credentials show once; a picture of them is kept only when the
// player says so, in a private file of the player's data folder.
void BXLoginVC::registered(const std::string& name, const std::string& pwd) {
  // The spinner has to go before the alert shows, because both of its actions lead to
  // pwdLoginWithName, which returns at once while a spinner is up.
  BXBusyIndicator::hideHUDForView(m_loginView, true);
  m_name = name;
  m_pwd = pwd;
  auto weak = weakSelf(this);
  // The first action is the one that cancels, so Escape logs in without a picture, and Enter picks
  // the second and saves one.
  BXAlertView::show(*this, "注册成功", "账号：" + name + "\n密码：" + pwd + "\n请牢记账号密码，是否保存截图？", "",
                    {{"不保存",
                      [weak](const std::string&) {
                        if (auto self = weak.lock()) self->pwdLoginWithName(self->m_name, self->m_pwd);
                      },
                      true},
                     {"保存截图",
                      [weak](const std::string&) {
                        auto self = weak.lock();
                        if (!self) return;
                        // A picture that cannot be saved does not hold the login up; it goes on at
                        // once and without a message.
                        if (!self->saveRegistrationPicture()) return self->pwdLoginWithName(self->m_name, self->m_pwd);
                        QZVMessage::showMessage(std::string("注册成功，已截图"), self->view());
                        // The login waits a second so that the message about the picture can be
                        // read.
                        dispatchAfter(1, [weak] {
                          if (auto again = weak.lock()) again->pwdLoginWithName(again->m_name, again->m_pwd);
                        });
                      }}},
                    false);
}

bool BXLoginVC::saveRegistrationPicture() {
  UIView top = BXScreenHost::shared().topWindow().view();
  BXScreenshot::layOut(top);
  int width = gtk_widget_get_allocated_width(top.widget()), height = gtk_widget_get_allocated_height(top.widget());
  // GTK gives a widget without an allocation the size 1 by 1, so such a size means there is
  // nothing to draw yet.
  if (width <= 1 || height <= 1) return false;
  std::error_code error;
  // The error code form does not throw; if the folder cannot be made, the open below fails and the
  // method returns false.
  std::filesystem::create_directories(screenshotDir(), error);
  std::string path = screenshotDir() + "/account-" + std::to_string(static_cast<long long>(time(nullptr))) + ".png";
  // O_EXCL refuses a name that exists, so a second picture within the same second fails instead of
  // overwriting the first.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(BXScreenHost::shared().overlay() ? GTK_WIDGET(BXScreenHost::shared().overlay()) : top.widget(), cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png_stream(surface, writeToFd, &fd) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // close stands first in the expression so that it runs even after a failed write, and its own
  // failure counts as well.
  ok = close(fd) == 0 && ok;
  if (!ok) std::filesystem::remove(path, error);
  return ok;
}

void BXLoginVC::initGameView() {
  auto weak = weakSelf(this);
  dispatchAfter(1, [weak] {
    auto self = weak.lock();
    if (!self || !self->m_loginData) return;
    // An rz of 1 brings up the real-name panel, and the chain then waits for its rzBlock; other
    // values go straight on to the notice.
    if (JMLooseRead::integer(self->m_loginData->rz) != 1) return self->ShowOrHideNotice();
    self->rzView().setLoginData(*self->m_loginData);
    // The login's spinner ends under the panel: it would take the clicks
    // on the panel's edge.
    BXBusyIndicator::hideHUDForView(self->m_loginView, false);
    self->m_loginView.addSubview(self->rzView().view());
    self->coverBesidePanel(true);
  });
}

// A click beside the real-name panel is taken, as a user-centre panel's
// cover takes it: the login window keeps its focus, and with it where
// Escape and Return go, and nothing under the panel changes until it is
// closed.
void BXLoginVC::coverBesidePanel(bool shown) {
  if (!shown) {
    if (m_besidePanel) m_besidePanel.removeFromSuperview();
    return;
  }
  if (!m_besidePanel) {
    m_besidePanel = UIView::create({});
    // Sinking the floating reference lets the cover outlive its removal, so one widget serves each
    // later showing; the destructor gives the reference back.
    g_object_ref_sink(m_besidePanel.widget());
    m_besidePanel.setBackgroundColor(UIColor::clearColor());
    BXClickCatcher::install(m_besidePanel);
  }
  m_besidePanel.setFrame(view().bounds());
  if (!m_besidePanel.superview()) view().addSubview(m_besidePanel);
  // The cover was added last and so lies on top; raising the login panel leaves just the area
  // around it covered.
  view().bringSubviewToFront(m_loginView);
}

void BXLoginVC::ShowOrHideNotice() {
  JMAccountPlatform* p = platform();
  if (!p) return;
  auto weak = weakSelf(this);
  p->login().GetNoticeWithSuccess(
      [weak](const GetNotice& notice) {
        auto self = weak.lock();
        // The platform is looked up again because it may have been taken away while the request
        // was under way.
        JMAccountPlatform* p = platform();
        if (!self || !p) return;
        self->m_loginView.setHidden(true);
        BXBusyIndicator::hideHUDForView(self->m_loginView, true);
        JMOptText id = JMLooseRead::text(notice.noticeId);
        // Status 1 shows the notice each time; otherwise it shows when its id differs from the
        // stored one. With status 0 and id "7", a stored "7" skips it and a stored "6" shows it. A
        // notice without content is skipped in both cases.
        bool due = JMLooseRead::integer(notice.status) == 1 || id != p->session().noticeId();
        if (!due || notice.content.is_null()) return self->goToSuNameVC();
        p->session().setNoticeId(id);
        auto vc = BXScreenRegistry::shared().instantiateAs<BXNoticeVC>("BXUserShow", "BXNoticeVC");
        if (!vc) vc = std::make_shared<BXNoticeVC>();
        vc->noticeHiddenBlock = [weak](BXNoticeVC& shown) {
          shown.view().removeFromSuperview();
          if (auto self = weak.lock()) {
            // This block runs inside the controller that m_notice holds. The local copy keeps that
            // controller alive until the block ends, although the member is already cleared.
            auto keep = self->m_notice;
            self->m_notice.reset();
            self->goToSuNameVC();
          }
        };
        // Only the notice's view goes into the tree, so the member has to keep its controller
        // alive.
        self->m_notice = vc;
        vc->view().setFrame(self->view().bounds());
        self->view().addSubview(vc->view());
        vc->setContent(textOf(notice.content));
      },
      [weak](const JMJson&, const JMJson&) {
        auto self = weak.lock();
        if (!self) return;
        // A notice that cannot be fetched does not stop the login; the chain goes on to the
        // sub-name view.
        BXBusyIndicator::hideHUDForView(self->m_loginView, true);
        self->goToSuNameVC();
      });
}

void BXLoginVC::goToSuNameVC() {
  subNameView().loadData();
  m_loginView.addSubview(subNameView().view());
  // Needed because the notice step, and the end of the real-name panel, leave the login panel
  // hidden.
  m_loginView.setHidden(false);
}

void BXLoginVC::callBackLoginWithModel(const BXSubViewModel& model) {
  if (JMAccountPlatform* p = platform()) p->session().setSubUserName(model.username);
  UIView panel = m_loginView;
  double from = panel.y();
  auto weak = weakSelf(this);
  // The panel slides from 200 to 800, for example, and the login is reported only when the
  // animation has ended. The model is copied into that callback, so it does not depend on the view
  // it came from.
  BXAnimation::run(
      panel.widget(), 0, 0.3, [panel, from](double t) { UIView(panel).setY(from + kDrop * t); },
      [weak, model] {
        if (auto self = weak.lock()) self->loginSuccessLogintime(model.login_time, model.username, model.sign);
      });
}

void BXLoginVC::loginSuccessLogintime(const std::string& loginTime, const std::string& userName,
                                      const std::string& sign) {
  LoginResult data = m_loginData.value_or(LoginResult{});
  std::string rzStatus = textOf(data.rzStatus);
  if (JMAccountPlatform* p = platform()) p->session().setIsRz(JMLooseRead::text(data.rzStatus));
  // The success block runs first, then the afterLogin hook, which also gets the failed block; the
  // window is still up during both and starts to fade after them.
  if (m_success) m_success(loginTime, userName, sign, rzStatus);
  if (hooks().afterLogin) hooks().afterLogin(data, m_failed);
  goBackToPreviousWindow();
}

void BXLoginVC::goBackToPreviousWindow() {
  if (!m_keyWindow) return;
  UIView background = m_keyWindow->view();
  // The fade starts from the alpha reached so far, so closing during the opening fade does not
  // jump to 0.5 first.
  float from = background.backgroundColor().alpha;
  auto self = std::static_pointer_cast<BXLoginVC>(shared_from_this());
  BXAnimation::run(
      background.widget(), 0, 0.3,
      [background, from](double t) {
        UIView(background).setBackgroundColor(UIColor::fromHexValue(0x000000, static_cast<float>(from * (1 - t))));
      },
      [self] {
        // The window holds this controller: keep it until the call ends.
        auto keep = self;
        // A newly opened login may have taken the window away during the 0.3 seconds of the fade.
        if (!keep->m_keyWindow) return;
        keep->m_keyWindow->setHidden(true);
        keep->m_keyWindow.reset();
        JM_LOG_INFO("SDK登录后的游戏显示window = top window level %g",
                    BXScreenHost::shared().topWindow().windowLevel());
        JM_LOG_INFO("登录完成的windows = %zu", BXScreenHost::shared().windows().size());
      });
}

void BXLoginVC::goToProtocalVc() {
  JMAccountPlatform* p = platform();
  if (!p || !hooks().webPage || !navigationController()) return;
  // Address and path are joined as they are, so the stored server address has to bring its own
  // trailing slash.
  std::string url = p->session().serverAddress().value_or("") + "Agreement/xieyi";
  if (auto page = hooks().webPage("用户协议", url)) navigationController()->pushViewController(page, true);
}

void BXLoginVC::goToDetailWebVc() {
  JMAccountPlatform* p = platform();
  // The page is laid over the real-name panel, so without that panel there is nowhere to show it;
  // testing the member avoids creating one.
  if (!p || !hooks().webPanel || !m_rzView) return;
  hooks().webPanel(m_rzView->view(), "防沉迷系统详情",
                   p->session().serverAddress().value_or("") + "Agreement/Information2", false);
}

void BXLoginVC::goToReceiveWebVcWithUrl(const std::string& url) {
  if (hooks().webPanel && m_rzView) hooks().webPanel(m_rzView->view(), "实名奖励领取", url, true);
}

// The name pairs have to match those given to instantiateAs above; when a lookup yields nothing,
// the callers make the controller directly.
void registerLoginScreens(BXScreenRegistry& registry) {
  registry.registerClass<BXLoginVC>("BXUserShow", "BXLoginVC");
  registry.registerClass<BXNoticeVC>("BXUserShow", "BXNoticeVC");
}

} // namespace zelo
