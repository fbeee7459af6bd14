/*
 * Collects a name and an ID number, sends them to the account platform and lets the login chain go
 * on. setLoginData fits the buttons to whether closing is allowed; doCommit checks the fields and
 * sends, and committed stores the answer, empties the fields and takes the panel away before
 * calling rzBlock. doClose clears and removes in the same way without storing, and calls rzBlock
 * only when no cover was shown.
 */
#include "BXLoginRzView.h"

#include "JMLooseRead.h"
#include "JMWebLinks.h"

#include <gtk/gtk.h>

namespace zelo {

BXLoginRzView::BXLoginRzView() : BXLoginPanel("BXLoginRzView", {0, 0, 300, 310}) {
  UILabel title = label("titleL", 17);
  title.setTextAlignment(NSTextAlignment::Center);
  UILabel tip = label("tipL", 12);
  tip.setNumberOfLines(0);
  m_nameF = field("nameF");
  m_codeF = field("codeF");
  link("detailBtn", "#4988FD", [this] { showDetail(); });
  link("receiveBtn", "#4988FD", [this] { doReceive(); });
  m_closeBtn = link("closeBtn", "#999999", [this] { doClose(); });
  m_closeBtn.setFont(UIFont::systemFontOfSize(15));
  m_closeBtn.setLayerBorderWidth(1, UIColor::colorWithHexString("#999999"));
  m_closeBtn.setLayerCornerRadius(4);
  m_commit = primaryButton("rzBtn", [this] { doCommit(); });
  chainFields({m_nameF, m_codeF}, m_commit);
}

void BXLoginRzView::setLoginData(const LoginResult& data) {
  m_loginData = data;
  m_closeBtn.setHidden(data.isMustRZ);
  // The panel is 300 wide: alone the button spans 15 to 285, beside the close button 157.5 to 285,
  // so the right margin stays 15.
  m_commit.setX(data.isMustRZ ? 15 : 157.5);
  m_commit.setWidth(data.isMustRZ ? 270 : 127.5);
}

bool BXLoginRzView::isOK() {
  if (m_nameF.text().empty()) return toast("请输入姓名"), false;
  if (m_codeF.text().empty()) return toast("请输入身份证号"), false;
  return true;
}

void BXLoginRzView::doCommit() {
  m_view.endEditing();
  JMAccountPlatform* platform = account();
  // busy is tested before isOK, so a second tap during a request shows no message about the
  // fields.
  if (busyControls().busy("commit") || !isOK() || !platform) return;
  auto weak = weakSelf(this);
  busyControls().run("commit", [&](BXBusyControls::Done done) {
    platform->login().postRealNameToServerWithRealName(
        m_nameF.text(), m_codeF.text(),
        [weak, done](const rzResult& reply) {
          done();
          if (auto self = weak.lock()) self->committed(reply);
        },
        [weak, done](const JMJson& message) {
          done();
          if (auto self = weak.lock()) self->toast(JMLooseRead::text(message).value_or(""));
        });
  }, m_commit.widget());
}

void BXLoginRzView::committed(const rzResult& reply) {
  if (JMAccountPlatform* p = account()) p->session().setIsRz(JMLooseRead::text(reply.rzStatus));
  // The kept login data is updated before rzBlock runs, since the login window copies it back from
  // here inside that block.
  if (m_loginData) {
    m_loginData->isMustRZ = reply.isMustRZ;
    m_loginData->lmitTime = reply.lmitTime;
    m_loginData->rzStatus = reply.rzStatus;
  }
  std::function<void()> done = rzBlock;
  m_nameF.setText("");
  m_codeF.setText("");
  if (isShowCover && cover) cover.removeFromSuperview();
  removeFromSuperview();
  if (done) done();
}

void BXLoginRzView::doClose() {
  m_nameF.setText("");
  m_codeF.setText("");
  std::function<void()> done = rzBlock;
  // Under a cover, closing just takes both views away; without one the login chain is waiting, so
  // rzBlock has to run.
  bool covered = isShowCover && cover;
  if (covered) cover.removeFromSuperview();
  removeFromSuperview();
  if (!covered && done) done();
}

void BXLoginRzView::showDetail() {
  if (goToDetail) goToDetail();
}

void BXLoginRzView::doReceive() {
  JMAccountPlatform* platform = account();
  if (platform && platform->session().iosWapBoxUrl)
    JMWebLinks::openOutside(*platform->session().iosWapBoxUrl, platform->session());
}

} // namespace zelo
