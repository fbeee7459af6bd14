/*
 * Wires the phone-binding layout to two requests: one asks for an SMS code, the other sends number
 * and code together. Both check the input first and show a toast instead of sending when it fails.
 * The reply to a commit may outlive the panel, so its callbacks reach the panel only through a
 * weak token.
 */
#include "BXSuBangView.h"

#include "BXPhoneMask.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "JMLooseRead.h"

#include <gtk/gtk.h>

namespace zelo {

BXSuBangView::BXSuBangView() : BXSuPhonePanel("BXSuBangView") {
  BXSuUi::onClick(view(), "codeBtn", [this] { doSendCode(); });
  BXSuUi::onClick(view(), "commitBtn", [this] { doCommit(); });
  // Return in the number field moves on to the code field.
  if (GtkWidget* number = view().viewWithId("numF").widget()) {
    // The code field's widget is handed over as the handler's data; it is null if the layout has
    // no such field, hence the test inside.
    g_signal_connect(number, "activate", G_CALLBACK(+[](GtkEntry*, gpointer code) {
                       if (code) gtk_widget_grab_focus(GTK_WIDGET(code));
                     }),
                     view().viewWithId("codeF").widget());
  }
}

void BXSuBangView::doSendCode() {
  if (BXSuText::utf16Length(field("numF")) != 11) return toast("请输入正确的手机号");
  requestCode(field("numF"), "", "4");
}

// Stops at the first failed check, so one toast shows at a time, the number's before the code's.
bool BXSuBangView::isOK() {
  if (BXSuText::utf16Length(field("numF")) != 11) {
    toast("请输入正确的手机号");
    return false;
  }
  if (field("codeF").empty()) {
    toast("请输入验证码");
    return false;
  }
  return true;
}

void BXSuBangView::doCommit() {
  if (!isOK()) return;
  endEditing();
  // Copied now, so backBlock gets the number that was sent even if the field is edited while the
  // request runs.
  std::string number = field("numF");
  std::weak_ptr<BXSuPhonePanel*> weak = token();
  std::string code = field("codeF");
  busyControls().run("commit", [&](BXBusyControls::Done done) {
    api().bindPhone(
        number, code,
        [weak, number, done](const JMJson& reply) {
          // Called before the token is checked, so the commit is marked finished even when the
          // panel is gone; the failure path does the same.
          done();
          auto alive = weak.lock();
          if (!alive) return;
          auto* self = static_cast<BXSuBangView*>(*alive);
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1)
            return self->toast(BXSuText::of(reply, "b"));
          if (self->backBlock) self->backBlock(BXPhoneMask::mask(number));
          self->doClose();
        },
        [weak, done] {
          done();
          if (auto alive = weak.lock()) static_cast<BXSuBangView*>(*alive)->toast("服务器错误");
        });
  }, BXSuUi::find(view(), "commitBtn").widget());
}

// Empties both fields before the base class closes the panel, so no old number or code is left in
// them.
void BXSuBangView::doClose() {
  BXSuUi::setText(view(), "numF", "");
  BXSuUi::setText(view(), "codeF", "");
  BXSuPhonePanel::doClose();
}

} // namespace zelo
