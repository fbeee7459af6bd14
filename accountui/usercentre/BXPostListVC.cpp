/*
 * Lists posts page by page as plain JSON rows, with layout, empty text, pull-down and row height
 * taken from the Style given at construction. Derived classes supply only the request. Both
 * refresh triggers meet in send, whose answer fills the rows and, for a first page, decides
 * whether the empty-state view is shown. That view is created on first need and then reused, so
 * the class holds its own reference to it.
 */
#include "BXPostListVC.h"

#include "BXActivityCell.h"
#include "BXCommunityWeb.h"
#include "BXEmptyStateView.h"
#include "BXPagedListCycle.h"
#include "JMLooseRead.h"

#include <gtk/gtk.h>

namespace zelo {

BXPostListVC::~BXPostListVC() {
  // Gives back the reference taken in tempView; nothing to release if the list was never empty.
  if (m_tempView) g_object_unref(m_tempView.widget());
}

void BXPostListVC::viewDidLoad() {
  BXRefreshViewController::viewDidLoad();
  view().setBackgroundColor(UIColor::clearColor());
  tableView().view().setBackgroundColor(UIColor::clearColor());
  if (m_style.pullDown) setShowRefreshHeader(true);
  tableViewDidTriggerHeaderRefresh();
}

void BXPostListVC::viewDidLayoutSubviews() {
  tableView().view().setFrame({0, 0, view().width(), view().height()});
  if (m_tempView) m_tempView.setCenter(tableView().view().center());
}

UIView BXPostListVC::tempView() {
  if (!m_tempView) {
    m_tempView = BXEmptyStateView::create(m_style.emptyText);
    // Kept while it comes and goes.
    g_object_ref_sink(m_tempView.widget());
  }
  return m_tempView;
}

void BXPostListVC::send(long long page, bool isHeader) {
  auto request = [this](BXCommunityAPI& api, long long at, BXCommunityAPI::Reply reply, BXCommunityAPI::Failed failed) {
    // The local lambda has the same name as the member, so this-> is needed to reach the virtual
    // method.
    this->request(api, at, std::move(reply), std::move(failed));
  };
  BXPagedListCycle::send(*this, page, isHeader, request, [isHeader](BXRefreshViewController& list, const JMJson& reply) {
    auto& self = static_cast<BXPostListVC&>(list);
    if (!isHeader) return BXPagedListCycle::nextPageArrived(self, reply, BXPagedListCycle::asIs());
    BXPagedListCycle::firstPageArrived(self, reply, BXPagedListCycle::asIs());
    // Tested after firstPageArrived, once the reply's rows are in. The other branch looks at
    // m_tempView rather than calling tempView(), so a list with rows doesn't build a view merely
    // to remove it.
    if (self.dataSource().empty()) {
      UIView empty = self.tempView();
      if (!empty.superview()) self.view().addSubview(empty);
      empty.setCenter(self.tableView().view().center());
    } else if (self.m_tempView) {
      self.m_tempView.removeFromSuperview();
    }
  });
}

void BXPostListVC::tableViewDidTriggerHeaderRefresh() { send(1, true); }

void BXPostListVC::tableViewDidTriggerFooterRefresh() {
  page += 1;
  send(page, false);
}

UIView BXPostListVC::cellForRow(int, int row) {
  BXActivityCell cell = BXActivityCell::load(m_style.cellLayout);
  if (const JMJson* dic = model<JMJson>(static_cast<size_t>(row))) cell.setDic(*dic);
  if (m_layoutRowHeight == 0) m_layoutRowHeight = cell.view().height();
  return cell.view();
}

double BXPostListVC::heightForRow(int, int) {
  // The style's height wins, then the layout's measured height, then 44. With rowHeight 0 and a
  // layout 96 high, every row gets 96; cellForRow may already have measured it.
  if (m_style.rowHeight > 0) return m_style.rowHeight;
  if (m_layoutRowHeight == 0) m_layoutRowHeight = BXActivityCell::load(m_style.cellLayout).view().height();
  return m_layoutRowHeight > 0 ? m_layoutRowHeight : 44;
}

void BXPostListVC::didSelectRow(int, int row) {
  const JMJson* dic = model<JMJson>(static_cast<size_t>(row));
  if (!dic) return;
  BXCommunityWeb::open(navigationController(), "",
                       JMLooseRead::fieldText(*dic, "openurl"), true);
}

} // namespace zelo
