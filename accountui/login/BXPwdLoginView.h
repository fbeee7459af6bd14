#pragma once
// The password card: user name (prefilled with the session's) and
// password, and the way to the password reset panel.
//
// Thread: main.
#include "BXLoginPanel.h"
#include "BXSuForgetView.h"

#include <functional>

namespace zelo {

class BXPwdLoginView : public BXLoginPanel {
public:
  BXPwdLoginView();

  std::function<void(const std::string& name, const std::string& pwd)> loginBlock;
  // The window's panel, where the reset view is shown.
  UIView loginView;

  void loginBtnClick();
  bool isOK();
  void forgetPwd();
  BXSuForgetView& forgetView();
  // Closes the reset panel; false when it is not showing.
  bool closeForgetView();

private:
  UITextField m_nameF;
  UITextField m_pwdF;
  std::shared_ptr<BXSuForgetView> m_forgetView;
};

} // namespace zelo
