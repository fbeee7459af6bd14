/*
 * Collects a real name and an identity number, sends them to the account platform and carries the
 * answer into the session and the stored login data. setLoginData() decides whether the user may
 * put this off. A successful commit and a close both empty the fields and take the panel away, but
 * they differ in when rzBlock runs. The reward link goes through bxOpenServerAddress(), which
 * limits what is handed to the desktop.
 */
#include "BXLoginRzView.h"

#include "JMLooseRead.h"
#include "JMUrl.h"

#include <gtk/gtk.h>

namespace zelo {

BXLoginRzView::BXLoginRzView() : BXLoginPanel({0, 0, 300, 310}) {
  addLabel("titleL", {0, 10, 300, 30}, "实名认证", 17).setTextAlignment(NSTextAlignment::Center);
  UILabel tip = addLabel("tipL", {20, 44, 260, 40}, "根据国家规定，游戏用户需进行实名认证", 12);
  tip.setNumberOfLines(0);
  m_nameF = addField("nameF", {20, 90, 260, 40}, "请输入真实姓名");
  m_codeF = addField("codeF", {20, 140, 260, 40}, "请输入身份证号");
  addLink("detailBtn", {20, 186, 130, 24}, "防沉迷系统详情", "#4988FD", [this] { showDetail(); });
  addLink("receiveBtn", {160, 186, 120, 24}, "领取实名奖励", "#4988FD", [this] { doReceive(); });
  m_closeBtn = addButton("closeBtn", {15, 240, 127.5, 44}, "稍后认证");
  m_closeBtn.setBackgroundColor(UIColor::whiteColor(), UIControlState::Normal);
  m_closeBtn.setTitleColor(UIColor::colorWithHexString("#999999"));
  m_closeBtn.setLayerBorderWidth(1, UIColor::colorWithHexString("#999999"));
  m_closeBtn.addTarget([this] { doClose(); });
  m_commit = addButton("rzBtn", {157.5, 240, 127.5, 44}, "立即认证");
  m_commit.addTarget([this] { doCommit(); });
  chainFields({m_nameF, m_codeF});
}

void BXLoginRzView::setLoginData(const LoginResult& data) {
  m_loginData = data;
  // When verification is a must, the close button goes and the commit button fills the row from 15
  // to 285. Otherwise two buttons of 127.5 share the same span with a gap of 15: 15 to 142.5 and
  // 157.5 to 285.
  m_closeBtn.setHidden(data.isMustRZ);
  m_commit.setX(data.isMustRZ ? 15 : 157.5);
  m_commit.setWidth(data.isMustRZ ? 270 : 127.5);
}

bool BXLoginRzView::isOK() {
  // The comma expression shows the toast and then yields false, so the user sees one message at a
  // time, for the first empty field.
  if (m_nameF.text().empty()) return toast("请输入姓名"), false;
  if (m_codeF.text().empty()) return toast("请输入身份证号"), false;
  return true;
}

void BXLoginRzView::doCommit() {
  m_view.endEditing();
  JMAccountPlatform* platform = account();
  // isOK() is asked first, so its toasts appear even when no platform is set.
  if (!isOK() || !platform) return;
  auto weak = weakSelf(this);
  platform->login().postRealNameToServerWithRealName(
      m_nameF.text(), m_codeF.text(),
      [weak](const rzResult& reply) {
        auto self = weak.lock();
        if (!self) return;
        if (JMAccountPlatform* p = account()) p->session().setIsRz(JMLooseRead::text(reply.rzStatus));
        // The session is updated in either case; the login data is there only once setLoginData()
        // has been called.
        if (self->m_loginData) {
          self->m_loginData->isMustRZ = reply.isMustRZ;
          self->m_loginData->lmitTime = reply.lmitTime;
          self->m_loginData->rzStatus = reply.rzStatus;
        }
        // Copied before the panel is taken down, so the call below doesn't depend on the member
        // still being set.
        std::function<void()> done = self->rzBlock;
        self->m_nameF.setText("");
        self->m_codeF.setText("");
        if (self->isShowCover && self->cover) self->cover.removeFromSuperview();
        self->removeFromSuperview();
        if (done) done();
      },
      [weak](const JMJson& message) {
        if (auto self = weak.lock()) self->toast(JMLooseRead::text(message).value_or(""));
      });
}

void BXLoginRzView::doClose() {
  m_nameF.setText("");
  m_codeF.setText("");
  std::function<void()> done = rzBlock;
  // Read before the cover is removed, since it also decides about rzBlock: closing a covered panel
  // doesn't run it, while closing one without a cover does.
  bool covered = isShowCover && cover;
  if (covered) cover.removeFromSuperview();
  removeFromSuperview();
  // Comes last because the block may release the panel; no member is touched after it.
  if (!covered && done) done();
}

void BXLoginRzView::showDetail() {
  if (goToDetail) goToDetail();
}

void BXLoginRzView::doReceive() {
  JMAccountPlatform* platform = account();
  if (platform && platform->session().iosWapBoxUrl) bxOpenServerAddress(*platform->session().iosWapBoxUrl);
}

// Answers whether the address was handed to the desktop. It must be https and have exactly the
// host of the account server; a differing subdomain is refused.
bool bxOpenServerAddress(const std::string& url) {
  JMAccountPlatform* platform = BXLoginPanel::account();
  if (!platform) return false;
  JMUrl address, server;
  bool parsed = address.parse(url.c_str()) && server.parse(platform->session().serverAddress().value_or("").c_str());
  // The test for an empty host matters because two empty hosts would compare as equal.
  if (!parsed || address.schemeCode != JMUrl::kHttps || address.host.empty() || address.host != server.host) {
    g_warning("BXLoginRzView: not opening an address outside the account server");
    return false;
  }
  return gtk_show_uri_on_window(nullptr, url.c_str(), GDK_CURRENT_TIME, nullptr);
}

} // namespace zelo
