#pragma once
// The base of every paged list screen. It owns the table, the row models
// (dataSource), the page counters and the pull-down header / load-more
// footer; subclasses issue the requests.
//
// The pattern of a list screen:
//   header hook (tableViewDidTriggerHeaderRefresh): request page 1; on a good
//     reply empty dataSource, append the models, set page and totalPage,
//     setShowRefreshFooter(true), then tableViewDidFinishTriggerHeader(true,
//     true); on a transport failure tableViewDidFinishTriggerHeader(true,
//     false).
//   footer hook: page = page + 1 first, request that page; on a reply append
//     and set page, finish (false, true); on a failure finish (false, false).
//   The first load: call the header hook from viewDidLoad.
// The finish runs in a later turn of the main loop and reads page and
// totalPage as they are then: totalPage > page lets the footer load more,
// anything else shows "已全部加载完毕". A first page that failed while the list
// has no rows shows kLoadFailed over the table; a tap on it, or the list
// showing again, asks again.
//
// Subclasses answer numberOfRowsInSection and cellForRow, and set the
// table's frame.
//
// Thread: main.
#include "UIButton.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIViewController.h"

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelo {

class BXRefreshViewController : public UIViewController, public UITableViewDataSource {
public:
  using UIViewController::UIViewController;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  UITableView& tableView();
  UIView defaultFooterView();
  UILabel navTitleL() const { return m_navTitleL; }
  std::vector<std::any>& dataSource() { return m_dataSource; }
  template <typename T> const T* model(size_t index) const {
    return index < m_dataSource.size() ? std::any_cast<T>(&m_dataSource[index]) : nullptr;
  }

  int32_t page = 0;
  int32_t totalPage = 0;

  bool showRefreshHeader() const { return m_showHeader; }
  void setShowRefreshHeader(bool show);
  bool showRefreshFooter() const { return m_showFooter; }
  void setShowRefreshFooter(bool show);
  bool isHeaderRefreshing() const;
  bool isFooterRefreshing() const;

  virtual void tableViewDidTriggerHeaderRefresh() {}
  virtual void tableViewDidTriggerFooterRefresh() {}
  void autoTriggerHeaderRefresh();
  void tableViewDidFinishTriggerHeader(bool isHeader, bool reload);
  // The retry line over an empty list whose first page failed; empty while
  // none is shown.
  UIView loadFailedView() const { return m_loadFailedView; }
  static const char* const kLoadFailed;

  int numberOfRowsInSection(int) override { return 0; }
  UIView cellForRow(int, int) override { return UIView::create({}); }

private:
  void showLoadFailed(bool shown);
  std::unique_ptr<UITableView> m_tableView;
  UIView m_loadFailedView;
  UIView m_defaultFooterView;
  UILabel m_navTitleL;
  std::vector<std::any> m_dataSource;
  bool m_showHeader = false;
  bool m_showFooter = false;
};

} // namespace zelo
