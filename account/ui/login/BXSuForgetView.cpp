/*
 * Resets a forgotten password from a phone number, a new password and an SMS code. The code is
 * requested through the base panel; doCommit() then posts the three values and shows the server's
 * answer as a toast. On success the panel closes itself after a short delay, by the same doClose()
 * that the close button uses. Callbacks hold the panel weakly, so it may be gone before a reply
 * arrives.
 */
#include "BXSuForgetView.h"

#include "IUIClock.h"
#include "JMLooseRead.h"

namespace zelo {

BXSuForgetView::BXSuForgetView() : BXLoginPanel({0, 0, 300, 310}) {
  addLabel("titleL", {0, 10, 300, 30}, "找回密码", 17).setTextAlignment(NSTextAlignment::Center);
  UIButton close = addButton("closeBtn", {262, 10, 28, 28}, "✕");
  close.setBackgroundColor(UIColor::clearColor(), UIControlState::Normal);
  close.setTitleColor(UIColor::colorWithHexString("#999999"));
  close.addTarget([this] { doClose(); });
  m_numF = addField("numF", {20, 50, 260, 40}, "请输入手机号");
  m_pwdF = addField("pwdF", {20, 100, 220, 40}, "请输入新密码", true);
  m_eye = addButton("eyeBtn", {244, 100, 36, 40}, "显示");
  m_eye.setTitle("隐藏", UIControlState::Selected);
  m_eye.setFont(UIFont::systemFontOfSize(12));
  m_eye.addTarget([this] { showPwdOrHide(); });
  m_codeF = addField("codeF", {20, 150, 160, 40}, "请输入验证码");
  m_code.setButton(addButton("codeBtn", {188, 150, 92, 40}, "获取验证码"));
  m_code.button().setFont(UIFont::systemFontOfSize(13));
  m_code.button().addTarget([this] { doSendCode(); });
  addButton("commitBtn", {20, 230, 260, 44}, "确定").addTarget([this] { doCommit(); });
  chainFields({m_numF, m_pwdF, m_codeF});
}

// The type "5" differs from the "8" that the phone login sends through the same request.
void BXSuForgetView::doSendCode() { requestCode(m_code, m_numF.text(), "5"); }

bool BXSuForgetView::isOK() {
  // Checks in the order of the fields on screen and stops at the first that fails.
  if (bxCharacters(m_numF.text()) != 11) return toast("请输入正确的手机号"), false;
  if (bxCharacters(m_pwdF.text()) < 6) return toast("密码不少于6位"), false;
  if (m_codeF.text().empty()) return toast("请输入验证码"), false;
  return true;
}

void BXSuForgetView::doCommit() {
  m_view.endEditing();
  JMAccountPlatform* platform = account();
  if (!isOK() || !platform) return;
  // These keys are part of the request the server receives, so they can't be renamed on this side
  // alone.
  JMJson params = {{"phone", m_numF.text()}, {"yzm", m_codeF.text()}, {"password", m_pwdF.text()}};
  auto weak = weakSelf(this);
  platform->encoded().PostForObject(
      "Sdkhome/forgetpassword", params,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // The text in "b" is shown for success and refusal alike, so it comes before the test of
        // "a".
        self->toast(JMLooseRead::text(JMLooseRead::field(reply, "b")).value_or(""));
        if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return;
        // The toast is shown on this panel, so closing at once would take it away unread. The
        // timer captures the weak pointer, not self, so that waiting doesn't keep the panel alive.
        dispatchAfter(0.5, [weak] {
          if (auto panel = weak.lock()) panel->doClose();
        });
      },
      [weak] {
        if (auto self = weak.lock()) self->toast("服务器错误");
      });
}

void BXSuForgetView::doClose() {
  // The widgets outlast their removal from the screen, so without this the password would still be
  // there when the panel is shown again.
  for (UITextField* field : {&m_numF, &m_pwdF, &m_codeF}) field->setText("");
  if (isShowCover && cover) cover.removeFromSuperview();
  removeFromSuperview();
}

void BXSuForgetView::showPwdOrHide() {
  m_eye.setSelected(!m_eye.isSelected());
  // Secure entry is the opposite of the eye's selection, whose title then offers to hide the text.
  m_pwdF.setSecureTextEntry(!m_eye.isSelected());
}

} // namespace zelo
