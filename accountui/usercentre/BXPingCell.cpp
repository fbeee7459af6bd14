/*
 * Loads one of three comment layouts, wires its like button and pay picture, and leaves the
 * drawing to BXPingFill. load must come first, as it sets the kind that picks the outlets;
 * setModel then fills the view. A like goes to the server, and the count changes only once the
 * reply confirms it.
 */
#include "BXPingCell.h"

#include "BXCommunityAPI.h"
#include "BXCommunityWeb.h"
#include "BXScreenHost.h"
#include "BXLayoutImages.h"
#include "JMLooseRead.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

const char* layoutOf(BXPingCell::Kind kind) {
  switch (kind) {
  case BXPingCell::Kind::Head: return "BXPingTwoHead";
  case BXPingCell::Kind::Reply: return "BXPingTwoCell";
  default: return "BXPingCell";
  }
}

} // namespace

std::shared_ptr<BXPingCell> BXPingCell::load(Kind kind) {
  auto cell = std::make_shared<BXPingCell>();
  cell->m_kind = kind;
  cell->m_view = UIView::ViewFromXib(layoutOf(kind));
  // Takes a reference of the cell's own, which the destructor gives back; without it, removing the
  // view from its parent could destroy the widget.
  if (cell->m_view) g_object_ref_sink(cell->m_view.widget());
  // Must run before prepare: the tap is hooked to the "payPic" widget, and replacing that widget
  // later would lose the tap.
  BXLayoutImages::adopt(cell->m_view, {"iconView", "vipPic", "payPic", "goodIcon", "goodPic", "goldPicView", "goldPic"});
  // The view holds these callbacks and the cell holds the view, so a shared pointer in them would
  // keep the cell alive for ever.
  std::weak_ptr<BXPingCell> weak = cell;
  if (UIView bg = cell->m_view.viewWithId("bgView")) {
    bg.setBackgroundColor(UIColor::whiteColor());
    bg.setShadowWithRadius(10);
  }
  if (UIView area = cell->m_view.viewWithId("goodArea")) {
    cell->m_goodBtn = UIButton::create({0, 0, area.width(), area.height()});
    gtk_widget_set_name(cell->m_goodBtn.widget(), "goodBtn");
    cell->m_goodBtn.addTarget([weak] {
      if (auto self = weak.lock()) self->doGoodBtnClick();
    });
    area.addSubview(cell->m_goodBtn);
  }
  BXPingFill::prepare(cell->m_view, cell->outlets(), [weak] {
    if (auto self = weak.lock()) self->goToWebVc();
  });
  return cell;
}

BXPingCell::~BXPingCell() {
  if (m_view) g_object_unref(m_view.widget());
}

const BXPingFill::Outlets& BXPingCell::outlets() const {
  switch (m_kind) {
  case Kind::Head: return BXPingFill::kHead;
  case Kind::Reply: return BXPingFill::kReply;
  default: return BXPingFill::kRow;
  }
}

void BXPingCell::setModel(std::shared_ptr<BXPingModel> model) {
  m_model = std::move(model);
  // A null model leaves the previous drawing in place.
  if (m_model) BXPingFill::fill(m_view, *m_model, outlets());
}

void BXPingCell::doGoodBtnClick() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account || !m_model) return;
  std::weak_ptr<BXPingCell> weak = weak_from_this();
  BXCommunityAPI(*account).like(
      m_model->Id,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        // The cell may be gone by the time the reply comes, and any "a" other than 1 leaves the
        // count and button unchanged.
        if (!self || JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return;
        BXPingFill::liked(self->m_view, *self->m_model, self->outlets());
      },
      [] {});
}

void BXPingCell::goToWebVc() {
  auto myVC = m_myVC.lock();
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!myVC || !account) return;
  BXCommunityWeb::open(myVC->navigationController(), "用户头衔等级说明",
                       BXCommunityAPI(*account).baseAddress() + "Agreement/tx", false);
}

} // namespace zelo
