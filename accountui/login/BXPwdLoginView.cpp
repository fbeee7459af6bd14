/*
 * Checks and hands on a name and password, and shows the reset panel over the window's own panel
 * rather than inside this card. The reset panel is made on first use and then kept, so later
 * openings show the same object.
 */
#include "BXPwdLoginView.h"

namespace zelo {

BXPwdLoginView::BXPwdLoginView() : BXLoginPanel("BXPwdLoginView", {300, 0, 300, 270}) {
  m_nameF = field("nameF");
  m_pwdF = field("pwdF");
  m_pwdF.setSecureTextEntry(true);
  link("forgetBtn", "#999999", [this] { forgetPwd(); });
  chainFields({m_nameF, m_pwdF}, primaryButton("loginBtn", [this] { loginBtnClick(); }));
  if (JMAccountPlatform* platform = account()) {
    JMOptText name = platform->session().userName();
    if (name && !name->empty()) m_nameF.setText(*name);
  }
}

bool BXPwdLoginView::isOK() {
  // Six characters pass and five do not; the password only has to be non-empty.
  if (bxCharacters(m_nameF.text()) < 6) return toast("用户名不少于6位"), false;
  if (m_pwdF.text().empty()) return toast("请输入密码"), false;
  return true;
}

void BXPwdLoginView::loginBtnClick() {
  m_view.endEditing();
  if (isOK() && loginBlock) loginBlock(m_nameF.text(), m_pwdF.text());
}

BXSuForgetView& BXPwdLoginView::forgetView() {
  if (!m_forgetView) m_forgetView = std::make_shared<BXSuForgetView>();
  return *m_forgetView;
}

bool BXPwdLoginView::closeForgetView() {
  // A closed panel still exists but has no superview, so both conditions are needed to tell
  // whether it is showing.
  if (!m_forgetView || !m_forgetView->view().superview()) return false;
  m_forgetView->doClose();
  return true;
}

void BXPwdLoginView::forgetPwd() {
  if (loginView) loginView.addSubview(forgetView().view());
}

} // namespace zelo
