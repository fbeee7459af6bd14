/*
 * Asks for an SMS code and sends it back to unbind the phone. The constructor ties the panel's two
 * buttons to these steps; on success backBlock runs and the panel closes. Replies reach the panel
 * through a weak token, since it may have been destroyed by then.
 */
#include "BXSuJieView.h"

#include "BXPhoneMask.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "JMLog.h"
#include "JMLooseRead.h"

namespace zelo {

BXSuJieView::BXSuJieView() : BXSuPhonePanel("BXSuJieView") {
  BXSuUi::onClick(view(), "codeBtn", [this] { doGetCode(); });
  BXSuUi::onClick(view(), "commitBtn", [this] { doCommit(); });
}

void BXSuJieView::doGetCode() {
  ShareVale* session = api().session();
  // The first argument stays empty and the account name is passed instead; without a session that
  // is empty too.
  requestCode("", session ? session->userName().value_or("") : "", "7");
}

void BXSuJieView::doCommit() {
  std::string code = field("codeF");
  if (code.empty()) return toast("请输入验证码");
  endEditing();
  std::weak_ptr<BXSuPhonePanel*> weak = token();
  busyControls().run("commit", [&](BXBusyControls::Done done) {
    api().unbindPhone(
        code,
        [weak, done](const JMJson& reply) {
          done();
          // The reply may quote the phone number: logged masked.
          JM_LOG_INFO("结果 = %s", BXPhoneMask::maskInText(reply.dump()).c_str());
          auto alive = weak.lock();
          if (!alive) return;
          // The token was taken from this very panel, so the cast back to BXSuJieView holds.
          auto* self = static_cast<BXSuJieView*>(*alive);
          // A refusal leaves the panel open with the code still entered.
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1)
            return self->toast(BXSuText::of(reply, "b"));
          if (self->backBlock) self->backBlock();
          self->doClose();
        },
        [weak, done] {
          done();
          if (auto alive = weak.lock()) static_cast<BXSuJieView*>(*alive)->toast("服务器错误");
        });
  }, BXSuUi::find(view(), "commitBtn").widget());
}

// Clears the code first, so the panel does not reopen with an old one.
void BXSuJieView::doClose() {
  BXSuUi::setText(view(), "codeF", "");
  BXSuPhonePanel::doClose();
}

} // namespace zelo
