#pragma once
// Password reset by phone number and SMS code (type "5"). A reply with
// "a" = 1 closes the panel 0.5 s later; the owner is not told.
//
// Thread: main.
#include "BXLoginPanel.h"

namespace zelo {

class BXSuForgetView : public BXLoginPanel {
public:
  BXSuForgetView();

  bool isShowCover = false;
  // Set by an owner that shows the panel on a cover of its making.
  UIView cover;

  void doSendCode();
  void doCommit();
  void doClose();
  void showPwdOrHide();
  bool isOK();
  BXCountDownButton& codeButton() { return m_code; }

private:
  UITextField m_numF;
  UITextField m_pwdF;
  UITextField m_codeF;
  UIButton m_eye;
  BXCountDownButton m_code;
  UIButton m_commit;
};

} // namespace zelo
