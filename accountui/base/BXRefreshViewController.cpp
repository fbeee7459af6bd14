/*
 * Builds the list screen around a table made on first use and turns pulls on its header and footer
 * into the subclass's hooks. The subclass sends the request, updates the rows and page counters,
 * then calls the finish, which reloads the table and settles header, footer and retry line in a
 * later turn. A failed first page leaves the retry line up, and that line's presence is what makes
 * a reappearing screen ask again.
 */
#include "BXRefreshViewController.h"

#include "IUIClock.h"

#include <gtk/gtk.h>

namespace zelo {

void BXRefreshViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  m_navTitleL = UILabel::create({});
  m_navTitleL.setFont(UIFont::systemFontOfSize(18, 500));
  m_navTitleL.setTextColor(UIColor::blackColor());
  m_navTitleL.sizeToFit();
  navigationItem().setTitleView(m_navTitleL);
  page = 0;
  // The flags and page start over here, so a subclass calls this first and turns its header or
  // footer on afterwards.
  m_showHeader = false;
  m_showFooter = false;
  view().setBackgroundColor(UIColor::whiteColor());
  view().addSubview(tableView().view());
}

UITableView& BXRefreshViewController::tableView() {
  if (!m_tableView) {
    m_tableView = std::make_unique<UITableView>(CGRect{});
    m_tableView->setDataSource(this);
    m_tableView->setTableFooterView(defaultFooterView());
  }
  return *m_tableView;
}

UIView BXRefreshViewController::defaultFooterView() {
  if (!m_defaultFooterView) m_defaultFooterView = UIView::create({});
  return m_defaultFooterView;
}

void BXRefreshViewController::setShowRefreshHeader(bool show) {
  if (show == m_showHeader) return;
  m_showHeader = show;
  if (!show) {
    tableView().setHeader(nullptr);
    return;
  }
  // The controller owns the table and the table its header, so a strong capture would be a cycle
  // that keeps the screen alive.
  auto weak = weakSelf(this);
  auto header = std::make_unique<BXRefreshControl>(BXRefreshControl::Kind::Header, [weak] {
    if (auto self = weak.lock()) self->tableViewDidTriggerHeaderRefresh();
  });
  header->setStateTextHidden(true);
  header->setIdentifier("refresh_header");
  tableView().setHeader(std::move(header));
}

void BXRefreshViewController::setShowRefreshFooter(bool show) {
  if (show == m_showFooter) return;
  m_showFooter = show;
  if (!show) {
    tableView().setFooter(nullptr);
    return;
  }
  auto weak = weakSelf(this);
  auto footer = std::make_unique<BXRefreshControl>(BXRefreshControl::Kind::AutoFooter, [weak] {
    if (auto self = weak.lock()) self->tableViewDidTriggerFooterRefresh();
  });
  footer->setNoMoreDataTitle("已全部加载完毕");
  footer->setIdentifier("refresh_footer");
  tableView().setFooter(std::move(footer));
}

bool BXRefreshViewController::isHeaderRefreshing() const {
  return m_showHeader && m_tableView && m_tableView->header() && m_tableView->header()->isRefreshing();
}

bool BXRefreshViewController::isFooterRefreshing() const {
  return m_showFooter && m_tableView && m_tableView->footer() && m_tableView->footer()->isRefreshing();
}

void BXRefreshViewController::autoTriggerHeaderRefresh() {
  // Calls the hook directly and not the header's beginRefreshing, so the header's state does not
  // change and no spinner shows.
  if (m_showHeader) tableViewDidTriggerHeaderRefresh();
}

const char* const BXRefreshViewController::kLoadFailed = "加载失败，点击重试";

void BXRefreshViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  if (m_loadFailedView) tableViewDidTriggerHeaderRefresh();
}

void BXRefreshViewController::showLoadFailed(bool shown) {
  if (!shown) {
    if (m_loadFailedView) m_loadFailedView.removeFromSuperview();
    m_loadFailedView = {};
    return;
  }
  if (m_loadFailedView) return;
  // The line is placed from the table's frame at this moment, 40 below its top: a table at y 64
  // puts it at 104.
  CGRect table = tableView().view().frame();
  UIButton retry = UIButton::create({table.x, table.y + 40, table.width, 44}, kLoadFailed);
  gtk_widget_set_name(retry.widget(), "loadFailed");
  retry.setTitleColor(UIColor::colorWithHexString("#666666"));
  auto weak = weakSelf(this);
  retry.addTarget([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Clearing the line first lets a second failure show it again, and keeps viewDidAppear from
    // sending another request while this one runs.
    self->showLoadFailed(false);
    self->tableViewDidTriggerHeaderRefresh();
  });
  m_loadFailedView = retry;
  view().addSubview(retry);
}

void BXRefreshViewController::tableViewDidFinishTriggerHeader(bool isHeader, bool reload) {
  // The strong reference keeps the screen alive until the queued block has run; the controller
  // must already be held by a shared_ptr.
  auto self = std::static_pointer_cast<BXRefreshViewController>(shared_from_this());
  dispatchAsync([self, isHeader, reload] {
    UITableView& table = self->tableView();
    if (reload) table.reloadData();
    // A successful reload takes the line away too, and a failed one leaves rows already loaded
    // uncovered.
    if (isHeader) self->showLoadFailed(!reload && self->m_dataSource.empty());
    BXRefreshControl* footer = table.footer();
    // Page 1 of 3 leaves more to load; page 3 of 3 does not.
    bool more = self->totalPage > self->page;
    if (isHeader) {
      if (BXRefreshControl* header = table.header()) header->endRefreshing();
      // A header finish only lifts the no-more-data state, so a footer still waiting for its own
      // reply keeps refreshing.
      if (self->m_showFooter && footer) {
        if (more)
          footer->resetNoMoreData();
        else
          footer->endRefreshingWithNoMoreData();
      }
      return;
    }
    if (!footer) return;
    if (more)
      footer->endRefreshing();
    else
      footer->endRefreshingWithNoMoreData();
  });
}

} // namespace zelo
