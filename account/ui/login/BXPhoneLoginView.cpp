/*
 * Takes a phone number and an SMS code and passes them to loginBlock, which does the actual login.
 * The code itself is requested through the base panel, whose countdown runs on m_code.
 */
#include "BXPhoneLoginView.h"

namespace zelo {

BXPhoneLoginView::BXPhoneLoginView() : BXLoginPanel({0, 0, 300, 270}) {
  m_phoneF = addField("phoneF", {20, 20, 260, 40}, "请输入手机号");
  m_phoneF.setNumberPad(true);
  m_codeF = addField("codeF", {20, 72, 160, 40}, "请输入验证码");
  m_codeF.setNumberPad(true);
  // The countdown needs its button before the lines below, which reach it through m_code.
  m_code.setButton(addButton("codeBtn", {188, 72, 92, 40}, "获取验证码"));
  m_code.button().setFont(UIFont::systemFontOfSize(13));
  m_code.button().addTarget([this] { getCode(); });
  m_protocolBtn = addAgreement(124, [this] {
    if (protocolBlock) protocolBlock();
  });
  addButton("loginBtn", {20, 170, 260, 44}, "登录").addTarget([this] { loginBtnClick(); });
  chainFields({m_phoneF, m_codeF});
}

void BXPhoneLoginView::getCode() {
  // Counts characters and doesn't look at whether they are digits; the number pad setting is no
  // check.
  if (bxCharacters(m_phoneF.text()) != 11) {
    toast("请检查手机号");
    return;
  }
  requestCode(m_code, m_phoneF.text(), "8");
}

bool BXPhoneLoginView::isOK() {
  // Stops at the first failure, agreement first, so one toast appears per tap.
  if (!m_protocolBtn.isSelected()) return toast("请确认用户协议"), false;
  if (bxCharacters(m_phoneF.text()) != 11) return toast("请检查手机号"), false;
  if (m_codeF.text().empty()) return toast("输入验证码"), false;
  return true;
}

void BXPhoneLoginView::loginBtnClick() {
  m_view.endEditing();
  if (isOK() && loginBlock) loginBlock(m_phoneF.text(), m_codeF.text());
}

} // namespace zelo
