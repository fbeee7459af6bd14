#pragma once
// The login window: a window of its own above the game with a panel of
// three login cards (phone, password, one-tap registration). A login runs
// a fixed chain: the real-name panel when the server asks for it, the
// login notice, the sub-account chooser, then the success callback with the
// chosen sub-account's values, the helper button and heartbeat (through
// hooks the facade sets), and the window fades out. A failed login leaves
// the window open; only the end of the chain closes it.
//
// Entry: BXLoginVC::loadAlterLoginVCResultSuccess(success, failed).
//
// Thread: main.
#include "BXBaseVC.h"
#include "BXScreenRegistry.h"
#include "BXLoginRzView.h"
#include "BXNoticeVC.h"
#include "BXPhoneLoginView.h"
#include "BXPwdLoginView.h"
#include "BXQuickLoginView.h"
#include "BXRandomLoginView.h"
#include "BXSubView.h"
#include "LoginResult.h"
#include "UIWindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace zelo {

class BXLoginVC : public BXBaseVC {
public:
  using SuccessBlock = std::function<void(const std::string& loginTime, const std::string& userName,
                                          const std::string& sign, const std::string& rzStatus)>;
  // The code is a text ("-8") or the reply's value as it came.
  using FailedBlock = std::function<void(const std::string& message, const JMJson& code)>;

  // What the window asks of other parts of the platform, set by whoever
  // wires them (the facade); unset hooks are skipped.
  struct Hooks {
    // Before the window opens: the helper button hides.
    std::function<void()> hideHelper;
    // After the success callback: helper button (unless hidden by the
    // session) and heartbeat, with the window's failure callback.
    std::function<void(const LoginResult& loginData, FailedBlock failed)> afterLogin;
    // A web page (title, address) to push on the window's navigation.
    std::function<std::shared_ptr<UIViewController>(const std::string& title, const std::string& url)> webPage;
    // The web panel (title, address, more button shown) over the parent.
    std::function<void(UIView parent, const std::string& title, const std::string& url, bool showMore)> webPanel;
  };
  static Hooks& hooks();
  // Where a registration's picture is saved on the player's word.
  static std::string& screenshotDir();

  static constexpr double kWindowLevel = 1000;

  // The scene is the layout "BXLoginVC".
  BXLoginVC() : BXBaseVC("BXLoginVC") {}
  ~BXLoginVC() override;

  // Opens the window; the answer is the window's controller (tests).
  static std::shared_ptr<BXLoginVC> loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool escapePressed() override;
  bool shouldAutorotate() const override { return false; }

  void phoneLoginWithNumber(const std::string& phone, const std::string& code);
  void pwdLoginWithName(const std::string& name, const std::string& pwd);
  void doRegisterWithName(const std::string& name, const std::string& pwd);
  void quickLogin();
  void doTypeBtnClick(UIButton button);
  void scrollViewDidEndDecelerating(double offsetX);
  void goToProtocalVc();
  void goToDetailWebVc();
  void goToReceiveWebVcWithUrl(const std::string& url);
  void initGameView();
  void ShowOrHideNotice();
  void goToSuNameVC();
  void callBackLoginWithModel(const BXSubViewModel& model);
  void loginSuccessLogintime(const std::string& loginTime, const std::string& userName, const std::string& sign);
  void goBackToPreviousWindow();
  void loginFailedMessage(const JMJson& message, const JMJson& code);

  BXQuickLoginView& quickView();
  BXPhoneLoginView& phoneView();
  BXPwdLoginView& pwdView();
  BXRandomLoginView& randomView();
  BXLoginRzView& rzView();
  BXSubView& subNameView();
  UIView loginView() const { return m_loginView; }
  UIButton nowBtn() const { return m_nowBtn; }
  UIView indicator() const { return m_indicator; }
  double contentOffsetX() const { return m_offsetX; }
  const std::optional<LoginResult>& loginData() const { return m_loginData; }
  UIWindow* keyWindow() const { return m_keyWindow.get(); }
  BXNoticeVC* notice() const { return m_notice.get(); }

private:
  void buildPanel();
  void setContentOffsetX(double x);
  void loginSucceeded(const LoginResult& result);
  void loginRefused(const JMJson& message, const JMJson& code);
  void registered(const std::string& name, const std::string& pwd);
  bool saveRegistrationPicture();
  double panelY();
  // Shows or takes away what lies beside the real-name panel while it shows.
  void coverBesidePanel(bool shown);

  SuccessBlock m_success;
  FailedBlock m_failed;
  std::shared_ptr<UIWindow> m_keyWindow;
  UIView m_loginView;
  UIView m_besidePanel;
  UIView m_btnsView;
  UIView m_scrollView;
  UIView m_content;
  UIView m_indicator;
  UIButton m_oneBtn;
  UIButton m_nowBtn;
  double m_offsetX = 0;
  std::shared_ptr<BXQuickLoginView> m_quickView;
  std::shared_ptr<BXPhoneLoginView> m_phoneView;
  std::shared_ptr<BXPwdLoginView> m_pwdView;
  std::shared_ptr<BXRandomLoginView> m_randomView;
  std::shared_ptr<BXLoginRzView> m_rzView;
  std::shared_ptr<BXSubView> m_subNameView;
  std::shared_ptr<BXNoticeVC> m_notice;
  std::optional<LoginResult> m_loginData;
  std::string m_name;
  std::string m_pwd;
};

void registerLoginScreens(BXScreenRegistry& registry);

} // namespace zelo
