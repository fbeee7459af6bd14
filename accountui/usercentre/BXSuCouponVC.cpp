/*
 * Lists claimable coupons from a single request and sends claims for one row or for all of them.
 * The screen overrides the header refresh, so its rows come from its own request and not from the
 * base's page cycle, whose fetch hook stays empty. Rows pass through modelsFrom into dataSource,
 * which the row methods and claim read by index. A successful single claim only changes the stored
 * model and reloads the table, while claiming all empties the list. Reply handlers hold the screen
 * weakly, since it may be gone when the answer arrives.
 */
#include "BXSuCouponVC.h"

#include "BXScreenMetrics.h"
#include "BXSuCouponCell.h"
#include "BXSuMyCouponVC.h"
#include "JMWebLinks.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "JMLooseRead.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
// The table starts at kTop and leaves kBottom free for the bar beneath it: a root 600 high gives a
// table of 600 - 131 - 72 = 397.
constexpr double kTop = 131;
constexpr double kBottom = 72;
} // namespace

BXSuCouponVC::BXSuCouponVC() : BXSuListVC("BXSuCouponVC", {"c", "data", "", "", true}) {}

// The base runs first. The click handlers are in place before the first request, which goes out
// last.
void BXSuCouponVC::viewDidLoad() {
  BXSuListVC::viewDidLoad();
  navTitleL().setText("抵扣券领取");
  navTitleL().sizeToFit();
  UIView container = UIView::create(navBtn().bounds());
  container.addSubview(navBtn());
  navigationItem().setRightBarButtonItem({container});
  view().setBackgroundColor(UIColor::colorWithRGBA(245 / 255.f, 245 / 255.f, 245 / 255.f, 1));
  BXSuUi::onClick(view(), "getAllBtn", [this] { getAllCoupons(); });
  BXSuUi::onClick(view(), "boxBtn", [this] { goToBox(); });
  tableViewDidTriggerHeaderRefresh();
}

// Built on first use and then kept, so viewDidLoad can call it twice, for the bounds and for the
// subview, and get the same button.
UIButton BXSuCouponVC::navBtn() {
  if (!m_navBtn) {
    m_navBtn = UIButton::create({0, 0, 80, 25}, "我的抵扣券");
    gtk_widget_set_name(m_navBtn.widget(), "navBtn");
    m_navBtn.setTitleColor(UIColor::colorWithHexString("#333333"));
    m_navBtn.setFont(UIFont::systemFontOfSize(14));
    m_navBtn.addTarget([this] { goToMyCouponVC(); });
  }
  return m_navBtn;
}

// Places the parts again from the current root size at each layout pass. The views looked up by id
// may be absent and are then skipped.
void BXSuCouponVC::viewDidLayoutSubviews() {
  UIView root = view();
  tableView().view().setFrame({0, kTop, root.width(), root.height() - kTop - kBottom});
  if (UIView top = root.viewWithId("topView")) top.setFrame({0, BXScreenMetrics::kNavigationAreaHeight, root.width(), kTop - BXScreenMetrics::kNavigationAreaHeight});
  // The bar's layout margins lie inside its frame.
  if (UIView bottom = root.viewWithId("bottomView")) {
    // GTK adds a widget's margins outside the size asked for it, so they are taken off here: with
    // margins of 10 on each side, a root 400 wide gives the bar 380.
    GtkWidget* bar = bottom.widget();
    double across = gtk_widget_get_margin_start(bar) + gtk_widget_get_margin_end(bar);
    double down = gtk_widget_get_margin_top(bar) + gtk_widget_get_margin_bottom(bar);
    bottom.setFrame({0, root.height() - kBottom, root.width() - across, kBottom - down});
  }
}

void BXSuCouponVC::tableViewDidTriggerHeaderRefresh() {
  std::weak_ptr<BXSuCouponVC> weak = weakSelf(this);
  api().coupons(
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Only "a" equal to 1 counts as success. Otherwise the text in "b" is shown and the
        // present rows stay.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return self->showToast(BXSuText::of(reply, "b"));
        self->replaceRows(JMLooseRead::field(JMLooseRead::field(reply, "c"), "data"));
        // The reply holds the whole list, so it is recorded as page 1 of 1.
        self->page = 1;
        self->totalPage = 1;
        self->setShowRefreshFooter(true);
        self->tableViewDidFinishTriggerHeader(true, true);
      },
      [weak] {
        if (auto self = weak.lock()) self->tableViewDidFinishTriggerHeader(true, false);
      });
}

std::vector<std::any> BXSuCouponVC::modelsFrom(const JMJson& rows) {
  std::vector<std::any> out;
  for (BXSuCouponModel& m : BXSuCouponModel::listFrom(rows)) out.emplace_back(std::move(m));
  return out;
}

// A claimed coupon gets height 0 instead of being removed, which keeps each table row equal to its
// index in dataSource. cellForRow must hide the same rows, by the same test.
double BXSuCouponVC::heightForRow(int, int row) {
  const BXSuCouponModel* m = model<BXSuCouponModel>(static_cast<size_t>(row));
  return !m || m->isClaimed() ? 0 : 110;
}

UIView BXSuCouponVC::cellForRow(int, int row) {
  const BXSuCouponModel* m = model<BXSuCouponModel>(static_cast<size_t>(row));
  if (!m || m->isClaimed()) {
    UIView hidden = UIView::create({});
    hidden.setHidden(true);
    return hidden;
  }
  return BXSuCouponCell::make(*m);
}

void BXSuCouponVC::didSelectRow(int, int row) { claim(static_cast<size_t>(row)); }

// Claims the coupon at one row. Nothing is sent if the row has no coupon model.
void BXSuCouponVC::claim(size_t row) {
  const BXSuCouponModel* m = model<BXSuCouponModel>(row);
  if (!m) return;
  std::weak_ptr<BXSuCouponVC> weak = weakSelf(this);
  // Copied because a refresh may replace the rows, and with them the object m points to, before
  // the reply comes.
  JMJson cid = m->cid;
  // The key contains the coupon's id, so claims for different coupons have different keys: an id
  // of 12 gives "getcoupon/12". This lambda captures locals by reference and so must run before
  // claim returns; the reply handlers below copy what they need.
  busyControls().run("getcoupon/" + cid.dump(), [&](BXBusyControls::Done done) {
    api().claimCoupon(
        cid,
        [weak, row, cid, done](const JMJson& reply) {
          // Called before the checks, so the busy state ends even if the screen is gone or the
          // claim was refused.
          done();
          auto self = weak.lock();
          if (!self) return;
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return self->showToast(BXSuText::of(reply, "b"));
          self->showToast("领取成功");
          // The list may have been emptied or refreshed meanwhile. The row is marked only if it
          // still exists and holds the same cid; otherwise another coupon would vanish from the
          // list.
          if (row >= self->dataSource().size()) return;
          auto* claimed = std::any_cast<BXSuCouponModel>(&self->dataSource()[row]);
          if (!claimed || claimed->cid != cid) return;
          // isClaimed now reads true, so the reload folds this row to height 0.
          claimed->is_get = std::string(1, '1');
          self->tableView().reloadData();
        },
        [weak, done] {
          done();
          if (auto self = weak.lock()) self->showToast("服务器错误");
        });
  });
}

// Claims everything under one fixed key, with the button's widget handed to the busy control. On
// success the list is emptied locally, without a new request.
void BXSuCouponVC::getAllCoupons() {
  std::weak_ptr<BXSuCouponVC> weak = weakSelf(this);
  busyControls().run("getcouponall", [&](BXBusyControls::Done done) {
    api().claimAllCoupons(
        [weak, done](const JMJson& reply) {
          done();
          auto self = weak.lock();
          if (!self) return;
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return self->showToast(BXSuText::of(reply, "b"));
          self->showToast("领取成功");
          self->dataSource().clear();
          self->tableView().reloadData();
        },
        [weak, done] {
          done();
          if (auto self = weak.lock()) self->showToast("服务器错误");
        });
  }, BXSuUi::find(view(), "getAllBtn").widget());
}

// Does nothing without a session. A session lacking the address passes an empty string on.
void BXSuCouponVC::goToBox() {
  ShareVale* session = api().session();
  if (session) JMWebLinks::openOutside(session->iosWapBoxUrl.value_or(""), *session);
}

void BXSuCouponVC::goToMyCouponVC() {
  if (UINavigationController* nav = navigationController()) nav->pushViewController(std::make_shared<BXSuMyCouponVC>(), true);
}

} // namespace zelo
