#pragma once
// The one-tap registration card: a user name the server proposes, a
// password of the player's choice, the agreement check box and an eye
// button that shows the password.
//
// Thread: main.
#include "BXLoginPanel.h"

#include <functional>

namespace zelo {

class BXRandomLoginView : public BXLoginPanel {
public:
  BXRandomLoginView();

  std::function<void(const std::string& name, const std::string& pwd)> loginBlock;
  std::function<void()> protocolBlock;

  // Asks the server for a user name (after the card is made).
  void proposeName();
  void doLoginBtnClick();
  bool isOK();
  void showOrHidePwd();

private:
  UITextField m_nameF;
  UITextField m_pwdF;
  UIButton m_protocolBtn;
  UIButton m_eye;
};

} // namespace zelo
