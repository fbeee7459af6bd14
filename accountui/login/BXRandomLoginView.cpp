/*
 * Fills the name field from a server reply and checks the registration input before handing it on.
 * The request is separate from construction because it holds the card weakly, which needs a card
 * already owned by a shared pointer. The player can edit the proposed name, and the checks run on
 * whatever the fields hold at the click.
 */
#include "BXRandomLoginView.h"

#include "JMLooseRead.h"

namespace zelo {

BXRandomLoginView::BXRandomLoginView() : BXLoginPanel("BXRandomLoginView", {600, 0, 300, 270}) {
  m_nameF = field("nameF");
  m_pwdF = field("pwdF");
  m_pwdF.setSecureTextEntry(true);
  m_eye = link("eyeBtn", "#4988FD", [this] { showOrHidePwd(); });
  m_eye.setTitle("隐藏", UIControlState::Selected);
  m_protocolBtn = agreement([this] {
    if (protocolBlock) protocolBlock();
  });
  chainFields({m_nameF, m_pwdF}, primaryButton("loginBtn", [this] { doLoginBtnClick(); }));
}

void BXRandomLoginView::proposeName() {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  JMJson params = JMJson::object();
  if (JMOptText appID = platform->session().appID()) params["z"] = *appID;
  auto weak = weakSelf(this);
  platform->encoded().PostForObject(
      "login/oneRegister", params,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        // A reply that comes after the card is gone is dropped, as is one whose "z" does not read
        // as 1; the field then keeps its text.
        if (!self || JMLooseRead::integer(JMLooseRead::field(reply, "z")) != 1) return;
        if (JMOptText name = JMLooseRead::text(JMLooseRead::field(reply, "b"))) self->m_nameF.setText(*name);
      },
      [] {});
}

bool BXRandomLoginView::isOK() {
  if (!m_protocolBtn.isSelected()) return toast("请确认用户协议"), false;
  if (bxCharacters(m_nameF.text()) < 6) return toast("用户名不少于6位"), false;
  // A new password needs at least six characters, so "12345" is refused.
  if (bxCharacters(m_pwdF.text()) < 6) return toast("密码不能少于6位"), false;
  return true;
}

void BXRandomLoginView::doLoginBtnClick() {
  m_view.endEditing();
  if (isOK() && loginBlock) loginBlock(m_nameF.text(), m_pwdF.text());
}

void BXRandomLoginView::showOrHidePwd() {
  m_eye.setSelected(!m_eye.isSelected());
  // Selected means the password is readable: the first click selects the eye and turns secure
  // entry off, the second reverses both.
  m_pwdF.setSecureTextEntry(!m_eye.isSelected());
}

} // namespace zelo
