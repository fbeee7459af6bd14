/*
 * Shows a paged list of games in two modes, and m_mine picks the title, the request path and
 * whether the bar button exists. fetch asks for one page, modelsFrom boxes its rows for the list
 * base, and cellForRow takes them out again to build cells. viewDidLoad starts the first load
 * itself once the bar is set up.
 */
#include "BXSuOrderVC.h"

#include "BXScreenMetrics.h"
#include "BXSuMyOrderVC.h"
#include "BXSuOrderCell.h"
#include "BXSuSystem.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

BXSuOrderVC::BXSuOrderVC(bool mine)
    : BXSuListVC("", {nullptr, "lists", "now_page", "total_page", false}), m_mine(mine) {}

void BXSuOrderVC::viewDidLoad() {
  BXSuListVC::viewDidLoad();
  navTitleL().setText(m_mine ? "我的预约" : "游戏预约");
  navTitleL().sizeToFit();
  if (!m_mine) {
    UIView container = UIView::create(navBtn().bounds());
    container.addSubview(navBtn());
    navigationItem().setRightBarButtonItem({container});
  }
  tableViewDidTriggerHeaderRefresh();
}

// Built on the first call and reused afterwards, so the click target is attached just once.
UIButton BXSuOrderVC::navBtn() {
  if (!m_navBtn) {
    m_navBtn = UIButton::create({0, 0, 80, 25}, "我的预约");
    gtk_widget_set_name(m_navBtn.widget(), "navBtn");
    m_navBtn.setFont(UIFont::systemFontOfSize(14, 500));
    m_navBtn.setTitleColor(UIColor::colorWithHexString("#333333"));
    m_navBtn.addTarget([this] { goToMyOrderVc(); });
  }
  return m_navBtn;
}

void BXSuOrderVC::goToMyOrderVc() {
  if (UINavigationController* nav = navigationController())
    nav->pushViewController(std::make_shared<BXSuMyOrderVC>(), true);
}

void BXSuOrderVC::viewDidLayoutSubviews() {
  double top = BXScreenMetrics::kNavigationAreaHeight;
  UIView root = view();
  // The height loses the same amount the list is moved down by, so it ends at the root's bottom
  // edge.
  tableView().view().setFrame({0, top, root.width(), root.height() - top});
}

void BXSuOrderVC::fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) {
  api().bookings(m_mine ? "Sdkhome/mybookinglist" : "Sdkhome/bookinglist", page, std::move(reply),
                 std::move(failed));
}

std::vector<std::any> BXSuOrderVC::modelsFrom(const JMJson& rows) {
  std::vector<std::any> out;
  // The type boxed here has to stay the one cellForRow asks model for.
  for (BXSuOrderModel& m : BXSuOrderModel::listFrom(rows)) out.emplace_back(std::move(m));
  return out;
}

UIView BXSuOrderVC::cellForRow(int, int row) {
  const BXSuOrderModel* m = model<BXSuOrderModel>(static_cast<size_t>(row));
  // Without a model for the row the table still gets a view, an empty one.
  return m ? BXSuOrderCell::make(*m) : UIView::create({});
}

// A booked game is got through the box.
void BXSuOrderVC::didSelectRow(int, int) {
  // The row isn't looked at, as one page serves the whole list; the toast appears when openBox
  // returns false.
  if (!BXSuSystem::openBox(api().session())) showToast(BXSuSystem::kBoxClosed);
}

} // namespace zelo
