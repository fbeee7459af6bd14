/*
 * Registers a new account from a name and a password, which loginBlock receives once the checks
 * pass. proposeName() can fill in a name suggested by the server; the user may still edit it.
 */
#include "BXRandomLoginView.h"

#include "JMLooseRead.h"

namespace zelo {

BXRandomLoginView::BXRandomLoginView() : BXLoginPanel({600, 0, 300, 270}) {
  m_nameF = addField("nameF", {20, 20, 260, 40}, "用户名");
  m_pwdF = addField("pwdF", {20, 72, 220, 40}, "请设置密码", true);
  m_eye = addButton("eyeBtn", {244, 72, 36, 40}, "显示");
  m_eye.setTitle("隐藏", UIControlState::Selected);
  m_eye.setFont(UIFont::systemFontOfSize(12));
  m_eye.addTarget([this] { showOrHidePwd(); });
  m_protocolBtn = addAgreement(124, [this] {
    if (protocolBlock) protocolBlock();
  });
  addButton("loginBtn", {20, 170, 260, 44}, "注册并登录").addTarget([this] { doLoginBtnClick(); });
  chainFields({m_nameF, m_pwdF});
}

// A convenience that fails quietly: without a platform, on a request error or on a refusal the
// name field stays as it is.
void BXRandomLoginView::proposeName() {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  JMJson params = JMJson::object();
  // The key is left out altogether when the session has no app id.
  if (JMOptText appID = platform->session().appID()) params["z"] = *appID;
  auto weak = weakSelf(this);
  platform->encoded().PostForObject(
      "login/oneRegister", params,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        // A reply counts only if its "z" reads as the number 1; the name is then taken from "b".
        if (!self || JMLooseRead::integer(JMLooseRead::field(reply, "z")) != 1) return;
        if (JMOptText name = JMLooseRead::text(JMLooseRead::field(reply, "b"))) self->m_nameF.setText(*name);
      },
      [] {});
}

bool BXRandomLoginView::isOK() {
  if (!m_protocolBtn.isSelected()) return toast("请确认用户协议"), false;
  // The limit is in characters: "用户名" takes 9 bytes but counts as 3 and is refused.
  if (bxCharacters(m_nameF.text()) < 6) return toast("用户名不少于6位"), false;
  if (bxCharacters(m_pwdF.text()) < 6) return toast("密码不能少于6位"), false;
  return true;
}

void BXRandomLoginView::doLoginBtnClick() {
  m_view.endEditing();
  if (isOK() && loginBlock) loginBlock(m_nameF.text(), m_pwdF.text());
}

void BXRandomLoginView::showOrHidePwd() {
  m_eye.setSelected(!m_eye.isSelected());
  // A selected eye means a readable password, hence the negation. The first tap selects it and
  // turns secure entry off.
  m_pwdF.setSecureTextEntry(!m_eye.isSelected());
}

} // namespace zelo
