/*
 * Stacks a rules picture, a title bar with an order menu, the comment table and the input bar, and
 * opens a thread for a tapped row. The menu's index is stored in flag, which requestPage sends
 * along with every page, so a new order always starts again at page 1. Cells are collected in
 * m_cells as the table asks for them, starting over at row 0. The tapped record itself is handed
 * to the thread, so both screens work on the same object.
 */
#include "BXPingVC.h"

#include "BXCommunityWeb.h"
#include "BXPingTwoVC.h"
#include "BXScreenHost.h"
#include "UILabel.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

void BXPingVC::viewDidLoad() {
  BXPingListBase::viewDidLoad();
  view().setBackgroundColor(UIColor::clearColor());
  m_picView = UIImageView::create({}, UIImage::sdkImageNamed("bx_tab_ping_topPic.png"));
  gtk_widget_set_name(m_picView.widget(), "picView");
  m_picView.setContentMode(UIViewContentMode::ScaleAspectFit);
  gtk_widget_add_events(m_picView.widget(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  GtkGesture* tap = gtk_gesture_multi_press_new(m_picView.widget());
  // A GTK 3 gesture is not owned by its widget. Tying the reference to the widget's data keeps the
  // gesture alive as long as the picture and releases it with it.
  g_object_set_data_full(G_OBJECT(m_picView.widget()), "bx-tap", tap, g_object_unref);
  g_signal_connect(tap, "released", G_CALLBACK(+[](GtkGestureMultiPress*, int, double, double, gpointer self) {
                     static_cast<BXPingVC*>(self)->goToRoleVC();
                   }),
                   this);
  view().addSubview(m_picView);
  // Index 1 of menuArr is "按热度", the same text the menu button starts with. It must be set before
  // the first request below, which reads it.
  flag = 1;
  view().addSubview(topView());
  tableView().view().setBackgroundColor(UIColor::clearColor());
  setShowRefreshHeader(true);
  tableViewDidTriggerHeaderRefresh();
  placeInputView(0);
  layout();
}

BXDropMenu& BXPingVC::menu() {
  if (!m_menu) {
    double screenWidth = BXScreenHost::shared().width() > 0 ? BXScreenHost::shared().width() : view().width();
    // Right-aligned with a margin of 16: on a screen 375 wide the button starts at 279. Only x
    // matters here for the open list, as layout passes the title bar's own y.
    m_menu = std::make_unique<BXDropMenu>(CGRect{screenWidth - 80 - 16, 0, 80, 30}, "按热度");
    m_menu->onSelect = [this](int index) { chooseOrder(index); };
  }
  return *m_menu;
}

UIView BXPingVC::topView() {
  if (m_topView) return m_topView;
  m_topView = UIView::create({0, 0, view().width(), 30});
  gtk_widget_set_name(m_topView.widget(), "topView");
  UILabel title = UILabel::create({16, 0, 100, 30}, "游戏点评");
  title.setTextColor(UIColor::blackColor());
  title.setFont(UIFont::systemFontOfSize(15, 500));
  m_topView.addSubview(title);
  m_topView.addSubview(menu().view());
  return m_topView;
}

void BXPingVC::chooseOrder(int index) {
  // The index of the chosen entry in menuArr is sent as it is: 0 for "按时间", 1 for "按热度".
  // Reordering menuArr would change what is requested.
  flag = index;
  tableViewDidTriggerHeaderRefresh();
}

void BXPingVC::viewDidAppear(bool animated) {
  BXPingListBase::viewDidAppear(animated);
  layout();
}

void BXPingVC::viewDidLayoutSubviews() { layout(); }

// Works from the top down, each frame using the one before: picture 0 to 44, title bar 54 to 84,
// table from 84 to the top of the input bar. The input bar is placed first because the table ends
// at it.
void BXPingVC::layout() {
  double width = view().width();
  placeInputView(0);
  m_picView.setFrame({0, 0, width, 44});
  m_topView.setFrame({0, m_picView.bottom() + 10, width, 30});
  menu().setOptions(menuArr, 30, view(), {menu().view().x(), m_topView.y()});
  tableView().view().setFrame({0, m_topView.bottom(), width, inputView().frame().y - m_topView.bottom()});
}

std::shared_ptr<BXPingCell> BXPingVC::cell(size_t row) const { return row < m_cells.size() ? m_cells[row] : nullptr; }

UIView BXPingVC::cellForRow(int, int row) {
  // Row 0 marks a new load. Without the clearing, cell(row) would go on returning cells of the
  // previous one.
  if (row == 0) m_cells.clear();
  auto cell = BXPingCell::load(BXPingCell::Kind::Row);
  cell->setModel(record(static_cast<size_t>(row)));
  cell->setMyVC(shared_from_this());
  m_cells.push_back(cell);
  return cell->view();
}

double BXPingVC::heightForRow(int, int) {
  // Measured from one loaded row layout and kept for all rows; 120 stands in when the layout gives
  // no height.
  if (m_rowHeight == 0) m_rowHeight = BXPingCell::load(BXPingCell::Kind::Row)->view().height();
  return m_rowHeight > 0 ? m_rowHeight : 120;
}

void BXPingVC::didSelectRow(int, int row) {
  UINavigationController* navigation = navigationController();
  auto comment = record(static_cast<size_t>(row));
  if (!navigation || !comment) return;
  auto thread = std::make_shared<BXPingTwoVC>();
  // Set before the push, because the thread's viewDidLoad already requests replies by this
  // record's id.
  thread->headModel = comment;
  navigation->pushViewController(thread, true);
}

void BXPingVC::goToRoleVC() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  BXCommunityWeb::open(navigationController(), "评论规则", BXCommunityAPI(*account).baseAddress() + "Agreement/yz",
                       false);
}

} // namespace zelo
