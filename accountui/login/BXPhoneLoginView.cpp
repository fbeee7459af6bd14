/*
 * Checks the phone card's input before it leaves the card. Asking for a code needs only a phone
 * number of the right length, while logging in also needs the agreement ticked and a code entered.
 */
#include "BXPhoneLoginView.h"

namespace zelo {

BXPhoneLoginView::BXPhoneLoginView() : BXLoginPanel("BXPhoneLoginView", {0, 0, 300, 270}) {
  m_phoneF = field("phoneF");
  m_phoneF.setNumberPad(true);
  m_codeF = field("codeF");
  m_codeF.setNumberPad(true);
  m_code.setButton(primaryButton("codeBtn", [this] { getCode(); }));
  m_code.button().setFont(UIFont::systemFontOfSize(13));
  m_protocolBtn = agreement([this] {
    if (protocolBlock) protocolBlock();
  });
  chainFields({m_phoneF, m_codeF}, primaryButton("loginBtn", [this] { loginBtnClick(); }));
}

void BXPhoneLoginView::getCode() {
  if (bxCharacters(m_phoneF.text()) != 11) {
    toast("请检查手机号");
    return;
  }
  requestCode(m_code, m_phoneF.text(), "8");
}

bool BXPhoneLoginView::isOK() {
  // The comma operator shows the toast and then returns false. The first failed check ends the
  // method, so one click gives one message.
  if (!m_protocolBtn.isSelected()) return toast("请确认用户协议"), false;
  if (bxCharacters(m_phoneF.text()) != 11) return toast("请检查手机号"), false;
  if (m_codeF.text().empty()) return toast("输入验证码"), false;
  return true;
}

void BXPhoneLoginView::loginBtnClick() {
  m_view.endEditing();
  // isOK runs first, so the player still gets the toasts when no loginBlock is set.
  if (isOK() && loginBlock) loginBlock(m_phoneF.text(), m_codeF.text());
}

} // namespace zelo
