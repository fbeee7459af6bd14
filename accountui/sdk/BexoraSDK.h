#pragma once
// The account platform's one entry for the game shell: the channel plug-in
// asks it to start, to open the login window or the pay centre, to log out,
// to report a role, to take an address that opened the application, and
// which orientations the application allows. It turns the windows'
// callbacks into the forms the plug-in expects.
//
// Thread: main, every operation; callbacks run on the main thread, later.
#include "BexoraScreens.h"

#include <functional>
#include <string>

namespace zelo {

class BexoraSDK {
public:
  using LoginSuccess = BexoraScreens::LoginSuccess;
  // (code, message).
  using LoginFailed = std::function<void(long long code, const std::string& message)>;
  using PaySuccess = BexoraScreens::PaySuccess;
  // (text, code, money).
  using PayFailed = std::function<void(const std::string& text, long long code, const std::string& money)>;
  // 1 sent, 2 incomplete (nothing sent), 0 refused or unreachable.
  using RoleBlock = std::function<void(int outcome)>;

  static constexpr const char* kQuickLoginNotification = "SendQuickLogin";
  static constexpr const char* kQuickLoginPath = "login/quickCode";
  // The failure of an order placed with no player logged in.
  static constexpr const char* kNotLoggedIn = "未登录";

  // How the login window opens; tests put a window of their own here.
  using LoginWindow =
      std::function<void(BexoraContext&, BexoraScreens::LoginSuccess, BexoraScreens::LoginFailed)>;

  explicit BexoraSDK(BexoraContext context);
  void setLoginWindow(LoginWindow window) { m_loginWindow = std::move(window); }

  void didFinishLaunching();
  void loadLoginViewResultSuccess(LoginSuccess success, LoginFailed failed);
  // Opens the pay centre for the order; with no player logged in it opens
  // nothing and reports kNotLoggedIn once.
  void loadToPayVCWithroleid(const JMPayOrder& order, PaySuccess success, PayFailed faild);
  void LoginOut();
  void SetUserInfoDataWithRoleId(const std::string& roleId, const std::string& roleName,
                                 const std::string& roleLevel, const std::string& zoneId,
                                 const std::string& zoneName, const std::string& attach, RoleBlock block);
  // application:openURL:options: and its two older forms.
  void openURL(const std::string& url);
  // From the bundle's "Info.plist" list "UISupportedInterfaceOrientations".
  unsigned supportedInterfaceOrientationsForWindow();

  BexoraContext& context() { return m_context; }

private:
  void quickLoginReturned(const std::string& host);

  BexoraContext m_context;
  LoginWindow m_loginWindow = BexoraScreens::openLoginWindow;
};

} // namespace zelo
