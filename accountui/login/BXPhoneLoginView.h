#pragma once
// The phone card: phone number and SMS code (type "8"), the agreement
// check box, and the login button handing both texts to the window.
//
// Thread: main.
#include "BXLoginPanel.h"

#include <functional>

namespace zelo {

class BXPhoneLoginView : public BXLoginPanel {
public:
  BXPhoneLoginView();

  std::function<void(const std::string& phone, const std::string& code)> loginBlock;
  std::function<void()> protocolBlock;

  void getCode();
  void loginBtnClick();
  bool isOK();
  BXCountDownButton& codeButton() { return m_code; }

private:
  UITextField m_phoneF;
  UITextField m_codeF;
  UIButton m_protocolBtn;
  BXCountDownButton m_code;
};

} // namespace zelo
