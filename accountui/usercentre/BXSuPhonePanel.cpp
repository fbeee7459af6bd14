/*
 * Loads a panel from its layout, wires the close button and takes the code button through request,
 * reply and count-down. requestCode hands the number to the platform's login. A sent code starts
 * m_countDown, which m_timer ticks once a second and which writes the button's title and enabled
 * state through the callback given in the constructor.
 */
#include "BXSuPhonePanel.h"

#include "BXClickCatcher.h"
#include "BXScreenHost.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "QZVMessage.h"

#include <gtk/gtk.h>

namespace zelo {

BXSuPhonePanel::BXSuPhonePanel(const std::string& layout)
    : m_view(UIView::ViewFromXib(layout)), m_api(BXScreenHost::shared().account()),
      m_countDown([this](const std::string& title, bool enabled) {
        BXSuUi::setText(m_view, "codeBtn", title);
        BXSuUi::setEnabled(m_view, "codeBtn", enabled);
      }),
      m_self(std::make_shared<BXSuPhonePanel*>(this)) {
  // If the layout gives no view, a plain one takes its place so the setup below has a widget to
  // work on.
  if (!m_view) m_view = UIView::create({0, 0, 300, 230});
  // A new GTK widget has a floating reference; sinking it gives the panel a reference of its own,
  // so the widget outlives doClose taking it out of its parent.
  g_object_ref_sink(m_view.widget());
  m_view.setBackgroundColor(UIColor::whiteColor());
  m_view.setLayerCornerRadius(8);
  BXClickCatcher::install(m_view);
  // A margin of 16 on each side: a panel of 300 by 230 gets a box of 268 by 198.
  if (UIView box = m_view.viewWithId("panelBox")) box.setFrame({16, 16, m_view.width() - 32, m_view.height() - 32});
  BXSuUi::onClick(m_view, "closeBtn", [this] { doClose(); });
}

void BXSuPhonePanel::requestCode(const std::string& number, const std::string& name, const char* type) {
  JMAccountPlatform* platform = api().platform();
  if (!platform) return toast("服务器错误");
  if (!platform->session().loggedIn()) return;
  std::weak_ptr<BXSuPhonePanel*> weak = token();
  m_busy.run("code", [&](BXBusyControls::Done done) {
    platform->login().getSdkCodeWithNumber(
        number, name, std::string(type),
        [weak, done](const BXBaseResponse& sent) {
          // Runs before the token check, so ending the busy state doesn't depend on the panel
          // still being there.
          done();
          auto alive = weak.lock();
          if (!alive) return;
          (*alive)->toast(BXSuText::of(sent.mesage));
          (*alive)->startCountDown();
        },
        [weak, done](const JMJson& message) {
          done();
          auto alive = weak.lock();
          if (!alive) return;
          (*alive)->toast(BXSuText::of(message));
          (*alive)->m_countDown.codeFailed();
        });
  }, BXSuUi::find(m_view, "codeBtn").widget());
}

void BXSuPhonePanel::startCountDown() {
  // The count is set up before the timer starts ticking it; the tick that returns false stops the
  // timer.
  m_countDown.codeSent();
  m_timer.schedule(1, true, [this] {
    if (!m_countDown.tick()) m_timer.invalidate();
  });
}

void BXSuPhonePanel::toast(const std::string& text) { QZVMessage::showMessage(text, m_view); }

std::string BXSuPhonePanel::field(const char* id) const { return BXSuUi::text(m_view, id); }

void BXSuPhonePanel::endEditing() { m_view.endEditing(); }

void BXSuPhonePanel::doClose() {
  // Read before anything is removed, because the panel loses its link to the cover once it is
  // taken out.
  UIView cover = m_view.superview();
  if (cover) cover.removeFromSuperview();
  m_view.removeFromSuperview();
}

} // namespace zelo
