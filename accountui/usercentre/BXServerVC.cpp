/*
 * Loads server openings page by page and shows an explanation above them when the first page's
 * reply has "auto" set. That flag is kept in m_showsHead, which viewDidLayoutSubviews reads to
 * leave room for the explanation. The explanation view is built on first need and survives being
 * taken off the screen, so the class owns a reference to it until the destructor. Later pages only
 * add rows and leave the flag alone.
 */
#include "BXServerVC.h"

#include "BXCommunityAPI.h"
#include "BXPagedListCycle.h"
#include "BXServerCell.h"
#include "JMLooseRead.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

BXServerVC::~BXServerVC() {
  // Pairs with the g_object_ref_sink in headView; a page that never showed the explanation has
  // nothing to release.
  if (m_headView) g_object_unref(m_headView.widget());
}

void BXServerVC::viewDidLoad() {
  BXRefreshViewController::viewDidLoad();
  view().setBackgroundColor(UIColor::clearColor());
  tableView().view().setBackgroundColor(UIColor::clearColor());
  tableViewDidTriggerHeaderRefresh();
}

// The explanation stands above the rows, where a table header would be.
void BXServerVC::viewDidLayoutSubviews() {
  double top = 0;
  if (m_showsHead) {
    // The 80 equals the height headView is built with. In a view 600 high the table then gets 520
    // from y 80, or the full 600 without the explanation.
    headView().setFrame({0, 0, view().width(), 80});
    top = 80;
  }
  tableView().view().setFrame({0, top, view().width(), view().height() - top});
}

UIView BXServerVC::headView() {
  if (m_headView) return m_headView;
  double width = view().width();
  m_headView = UIView::create({0, 0, width, 80});
  // Kept while it comes and goes.
  g_object_ref_sink(m_headView.widget());
  gtk_widget_set_name(m_headView.widget(), "headView");
  UILabel title = UILabel::create({0, 10, width, 16}, "开服说明：动态开服");
  title.setTextColor(UIColor::blackColor());
  title.setFont(UIFont::systemFontOfSize(15, 500));
  title.setTextAlignment(NSTextAlignment::Center);
  m_headView.addSubview(title);
  UILabel detail =
      UILabel::create({0, 36, width, 40}, "动态开服即上一区服玩家人数达到要求后自动开启下一区服，请以游戏内具体区服为准");
  detail.setFont(UIFont::systemFontOfSize(14));
  // 0 lifts the line limit so the long sentence can wrap. Its box runs from 36 to 76, inside the
  // 80 of the view.
  detail.setNumberOfLines(0);
  detail.setTextColor(UIColor::colorWithRGBA(1.0f / 3, 1.0f / 3, 1.0f / 3, 1));
  detail.setTextAlignment(NSTextAlignment::Center);
  m_headView.addSubview(detail);
  return m_headView;
}

void BXServerVC::send(long long page, bool isHeader) {
  auto request = [](BXCommunityAPI& api, long long at, BXCommunityAPI::Reply reply, BXCommunityAPI::Failed failed) {
    api.servers(at, std::move(reply), std::move(failed));
  };
  BXPagedListCycle::send(*this, page, isHeader, request, [isHeader](BXRefreshViewController& list, const JMJson& reply) {
    auto& self = static_cast<BXServerVC&>(list);
    if (!isHeader) return BXPagedListCycle::nextPageArrived(self, reply, BXPagedListCycle::asIs());
    // Read anew on every first page, so a refresh can bring the explanation or take it away.
    self.m_showsHead = JMLooseRead::boolean(JMLooseRead::field(reply, "auto"));
    if (self.m_showsHead && !self.headView().superview()) self.view().addSubview(self.headView());
    // Checks the member first, so an explanation that was never built is not built just to be
    // removed.
    if (!self.m_showsHead && self.m_headView) self.m_headView.removeFromSuperview();
    // Called directly so the table moves at once to fit the new flag, before the rows arrive.
    self.viewDidLayoutSubviews();
    BXPagedListCycle::firstPageArrived(self, reply, BXPagedListCycle::asIs());
  });
}

void BXServerVC::tableViewDidTriggerHeaderRefresh() { send(1, true); }

void BXServerVC::tableViewDidTriggerFooterRefresh() {
  page += 1;
  send(page, false);
}

UIView BXServerVC::cellForRow(int, int row) {
  BXServerCell cell = BXServerCell::load();
  if (const JMJson* dic = model<JMJson>(static_cast<size_t>(row))) cell.setDic(*dic);
  return cell.view();
}

} // namespace zelo
