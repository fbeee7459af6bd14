/*
 * Resets a password with a phone number, a new password and an SMS code. A commit runs under the
 * busy key "commit" until its reply or failure arrives, and a successful one closes the panel
 * after a short delay. Closing also empties the fields, since the owner may show the same panel
 * again.
 */
#include "BXSuForgetView.h"

#include "IUIClock.h"
#include "JMLooseRead.h"

namespace zelo {

BXSuForgetView::BXSuForgetView() : BXLoginPanel("BXSuForgetView", {0, 0, 300, 310}) {
  label("titleL", 17).setTextAlignment(NSTextAlignment::Center);
  link("closeBtn", "#999999", [this] { doClose(); }).setFont(UIFont::systemFontOfSize(17));
  m_numF = field("numF");
  m_pwdF = field("pwdF");
  m_pwdF.setSecureTextEntry(true);
  m_eye = link("eyeBtn", "#4988FD", [this] { showPwdOrHide(); });
  m_eye.setTitle("隐藏", UIControlState::Selected);
  m_codeF = field("codeF");
  m_code.setButton(primaryButton("codeBtn", [this] { doSendCode(); }));
  m_code.button().setFont(UIFont::systemFontOfSize(13));
  m_commit = primaryButton("commitBtn", [this] { doCommit(); });
  chainFields({m_numF, m_pwdF, m_codeF}, m_commit);
}

void BXSuForgetView::doSendCode() { requestCode(m_code, m_numF.text(), "5"); }

bool BXSuForgetView::isOK() {
  if (bxCharacters(m_numF.text()) != 11) return toast("请输入正确的手机号"), false;
  if (bxCharacters(m_pwdF.text()) < 6) return toast("密码不少于6位"), false;
  if (m_codeF.text().empty()) return toast("请输入验证码"), false;
  return true;
}

void BXSuForgetView::doCommit() {
  m_view.endEditing();
  JMAccountPlatform* platform = account();
  // The busy test comes first, so another click during a running request neither shows a toast nor
  // sends the form twice.
  if (busyControls().busy("commit") || !isOK() || !platform) return;
  JMJson params = {{"phone", m_numF.text()}, {"yzm", m_codeF.text()}, {"password", m_pwdF.text()}};
  auto weak = weakSelf(this);
  // This lambda borrows params, weak and platform from the stack, so it must run before doCommit
  // returns. The reply handlers outlive the call and therefore copy weak and done.
  busyControls().run("commit", [&](BXBusyControls::Done done) {
    platform->encoded().PostForObject(
        "Sdkhome/forgetpassword", params,
        [weak, done](const JMJson& reply) {
          // Released before the panel is looked up, so the busy key is freed even when the panel
          // no longer exists.
          done();
          auto self = weak.lock();
          if (!self) return;
          self->toast(JMLooseRead::fieldText(reply, "b"));
          // The server's text is shown for success and refusal alike; on a refusal the panel stays
          // open with its input.
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return;
          dispatchAfter(0.5, [weak] {
            // Locked again because the panel can go away during the delay.
            if (auto panel = weak.lock()) panel->doClose();
          });
        },
        [weak, done] {
          done();
          if (auto self = weak.lock()) self->toast("服务器错误");
        });
  }, m_commit.widget());
}

void BXSuForgetView::doClose() {
  // Without this, the next opening would show the old number, password and code.
  for (UITextField* field : {&m_numF, &m_pwdF, &m_codeF}) field->setText("");
  if (isShowCover && cover) cover.removeFromSuperview();
  removeFromSuperview();
}

void BXSuForgetView::showPwdOrHide() {
  m_eye.setSelected(!m_eye.isSelected());
  m_pwdF.setSecureTextEntry(!m_eye.isSelected());
}

} // namespace zelo
