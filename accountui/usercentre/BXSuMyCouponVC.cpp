/*
 * Shows held coupons in two tabs that share one table and one page cycle. The selected tab is kept
 * as m_nowBtn and m_status; fetch sends the status with each page request, and cellForRow uses it
 * to style the rows. A tab change therefore selects the button, sets the status and then
 * refreshes, in that order.
 */
#include "BXSuMyCouponVC.h"

#include "BXScreenMetrics.h"
#include "BXSuCouponCell.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr double kStripHeight = 45;
const UIColor kSelected = UIColor::colorWithHexString("#4958A7");
} // namespace

BXSuMyCouponVC::BXSuMyCouponVC() : BXSuListVC("", {nullptr, "lists", "now_page", "total_page", false}) {}

// Order matters: addTab needs m_topView, and select needs the indicator. The first request goes
// out once the usable tab is selected.
void BXSuMyCouponVC::viewDidLoad() {
  BXSuListVC::viewDidLoad();
  navTitleL().setText("我的抵扣券");
  navTitleL().sizeToFit();
  m_status = "1";
  UIView root = view();
  m_topView = UIView::create({0, BXScreenMetrics::kNavigationAreaHeight, root.width(), kStripHeight});
  gtk_widget_set_name(m_topView.widget(), "topView");
  m_topView.setBackgroundColor(UIColor::whiteColor());
  // On a root 400 wide each tab takes 200, so the indicator is centred at 100 or 300. It sits at y
  // 42, on the strip's lower edge.
  double half = root.width() / 2;
  UIButton usable = addTab("可用", 10, 0, half);
  addTab("不可用", 11, half, half);
  m_indicator = UIView::create({0, kStripHeight - 3, 40, 3});
  gtk_widget_set_name(m_indicator.widget(), "indicator");
  m_indicator.setBackgroundColor(kSelected);
  m_topView.addSubview(m_indicator);
  root.addSubview(m_topView);
  tableView().view().setBackgroundColor(UIColor::colorWithRGBA(245 / 255.f, 245 / 255.f, 245 / 255.f, 1));
  select(usable);
  tableViewDidTriggerHeaderRefresh();
}

// The tag tells the tabs apart later: 10 gives the usable tab its widget name and its status "1"
// in btnClick.
UIButton BXSuMyCouponVC::addTab(const std::string& title, int tag, double x, double width) {
  UIButton button = UIButton::create({x, 0, width, kStripHeight}, title);
  button.setTag(tag);
  gtk_widget_set_name(button.widget(), tag == 10 ? "usableBtn" : "unusableBtn");
  button.setTitleColor(UIColor::colorWithHexString("#959697"), UIControlState::Normal);
  // The selected tab is the disabled one, so the disabled title colour is what marks it.
  button.setTitleColor(kSelected, UIControlState::Disabled);
  button.setFont(UIFont::systemFontOfSize(15));
  button.addTarget([this, button] { btnClick(button); });
  m_topView.addSubview(button);
  return button;
}

// Restores the former tab before marking the new one; on the first call there is no former tab.
void BXSuMyCouponVC::select(UIButton button) {
  if (m_nowBtn) {
    m_nowBtn.setEnabled(true);
    m_nowBtn.setFont(UIFont::systemFontOfSize(15));
  }
  button.setEnabled(false);
  button.setFont(UIFont::systemFontOfSize(16));
  m_indicator.setCenterX(button.centerX());
  m_nowBtn = button;
}

void BXSuMyCouponVC::btnClick(UIButton button) {
  if (button == m_nowBtn) return;
  select(button);
  // Must be set before the refresh, because fetch reads it for the request.
  m_status = button.tag() == 10 ? "1" : "0";
  tableViewDidTriggerHeaderRefresh();
}

void BXSuMyCouponVC::viewDidLayoutSubviews() {
  UIView root = view();
  // A layout pass may come before viewDidLoad has built the strip.
  if (!m_topView) return;
  m_topView.setWidth(root.width());
  double bottom = m_topView.bottom();
  tableView().view().setFrame({0, bottom, root.width(), root.height() - bottom});
}

void BXSuMyCouponVC::fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) {
  api().myCoupons(m_status, page, std::move(reply), std::move(failed));
}

std::vector<std::any> BXSuMyCouponVC::modelsFrom(const JMJson& rows) {
  std::vector<std::any> out;
  for (BXSuCouponModel& m : BXSuCouponModel::listFrom(rows)) out.emplace_back(std::move(m));
  return out;
}

UIView BXSuMyCouponVC::cellForRow(int, int row) {
  const BXSuCouponModel* m = model<BXSuCouponModel>(static_cast<size_t>(row));
  return m ? BXSuCouponCell::makeHeld(*m, m_status) : UIView::create({});
}

} // namespace zelo
