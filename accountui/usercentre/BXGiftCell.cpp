/*
 * Shows one gift pack and handles its single button, which claims the pack or copies its code.
 * setDic stores the data and fills the labels, and the status field in that data decides both the
 * look and what doBtnClick does. A claim goes to the server, and a successful one runs the refresh
 * callback rather than changing the row itself.
 */
#include "BXGiftCell.h"

#include "BXCommunityAPI.h"
#include "BXScreenHost.h"
#include "IUIClock.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

// The cell is made as a shared_ptr because claim calls weak_from_this, which needs shared
// ownership to give a usable pointer.
std::shared_ptr<BXGiftCell> BXGiftCell::load() {
  auto cell = std::make_shared<BXGiftCell>();
  cell->m_view = UIView::ViewFromXib("BXGiftCell");
  cell->m_btn = UIButton::create({0, 0, 64, 28});
  gtk_widget_set_name(cell->m_btn.widget(), "btn");
  cell->m_btn.setFont(UIFont::systemFontOfSize(14));
  cell->m_btn.setLayerCornerRadius(14);
  // The cell holds the button, so a strong pointer in the button's handler would form a cycle and
  // keep the cell alive.
  std::weak_ptr<BXGiftCell> weak = cell;
  cell->m_btn.addTarget([weak] {
    if (auto self = weak.lock()) self->doBtnClick();
  });
  if (UIView holder = cell->m_view.viewWithId("btnHolder")) {
    cell->m_btn.setFrame({0, 0, holder.width(), holder.height()});
    holder.addSubview(cell->m_btn);
  }
  return cell;
}

bool BXGiftCell::claimed() const { return JMLooseRead::boolean(JMLooseRead::field(m_dic, "status")); }

void BXGiftCell::setDic(const JMJson& dic) {
  // Data that is not an object becomes an empty one, so later reads of m_dic start from an object.
  m_dic = dic.is_object() ? dic : JMJson::object();
  UILabel(m_view.viewWithId("nameL").widget()).setText(JMLooseRead::fieldText(m_dic, "name"));
  UILabel showL(m_view.viewWithId("showL").widget());
  UILabel timeL(m_view.viewWithId("timeL").widget());
  if (claimed()) {
    m_btn.setTitle("复制");
    m_btn.setBackgroundColor(UIColor::colorWithHexString("#D3D3D3"), UIControlState::Normal);
    showL.setText("礼包码：" + JMLooseRead::fieldText(m_dic, "code"));
    timeL.setText(JMLooseRead::fieldText(m_dic, "card_context"));
  } else {
    m_btn.setTitle("领取");
    m_btn.setBackgroundColor(UIColor::colorWithHexString("#6137E7"), UIControlState::Normal);
    timeL.setText("有效期至：" + JMLooseRead::fieldText(m_dic, "end_time"));
    showL.setText(JMLooseRead::fieldText(m_dic, "excerpt"));
  }
}

void BXGiftCell::doBtnClick() {
  if (!claimed()) return claim();
  std::string code = JMLooseRead::fieldText(m_dic, "code");
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), code.c_str(), -1);
  dispatchAfter(0.1, [] { QZVMessage::showMessage(std::string("复制成功")); });
}

void BXGiftCell::claim() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  // A claim answered after the row went away still shows its toast.
  std::weak_ptr<BXGiftCell> weak = weak_from_this();
  m_busy.run("claim", [&](BXBusyControls::Done done) {
    BXCommunityAPI(*account).claimGift(
        JMLooseRead::field(m_dic, "id"),
        [weak, done](const JMJson& reply) {
          // Both outcomes call done, which ends the button's busy state; a path without it would
          // leave the button busy.
          done();
          QZVMessage::showMessage(JMLooseRead::text(JMLooseRead::field(reply, "b")));
          // A zero in "a" ends here with just the toast; another value asks the owner to refresh.
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) == 0) return;
          if (auto self = weak.lock()) {
            if (self->m_doRefrsh) self->m_doRefrsh();
          }
        },
        [done] {
          done();
          QZVMessage::showMessage(std::string("服务器错误"));
        });
  }, m_btn.widget());
}

} // namespace zelo
