/*
 * Fetches the coupons for money, lists them, and passes the picked one to couponsBlock before
 * dismissing itself. viewDidLoad wires the buttons and starts loadData, whose reply fills
 * m_dataSource and has reloadData build the cells anew. Each cell's button carries its row number,
 * which choose looks up in m_dataSource. A failed load puts up a line that runs loadData again
 * when tapped. The presenter sets money before the view loads, as the request reads it there, and
 * couponsBlock before a coupon can be chosen.
 */
#include "BXCouponsVC.h"

#include "BXLoadFailedLine.h"

#include "BXScreenHost.h"
#include "JMAccountPlatform.h"
#include "JMPayScreens.h"
#include "JMPayWidgets.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

namespace {

constexpr int kPanelWidth = 360;

void setLabel(UIView cell, const char* id, const std::string& text) {
  // An id that is missing from the cell, or that belongs to something other than a label, is
  // passed over.
  if (GtkWidget* label = cell.viewWithId(id).widget(); label && GTK_IS_LABEL(label))
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

// A press that reaches the screen's catcher fell on no control; outside
// the panel it closes the chooser, as its close button does.
gboolean pressedBeside(GtkWidget* catcher, GdkEventButton* press, gpointer screen) {
  auto* chooser = static_cast<BXCouponsVC*>(screen);
  GtkWidget* panel = chooser->panelWidget();
  int x = 0, y = 0;
  // Turns the press into the panel's own coordinates, so a click 5 pixels left of the panel gives
  // x = -5. If there is no panel or the translation fails, the press is not handled here.
  if (!panel || !gtk_widget_translate_coordinates(catcher, panel, static_cast<int>(press->x), static_cast<int>(press->y), &x, &y))
    return FALSE;
  // The far edges count as outside: in a panel 360 wide, x from 0 to 359 is inside.
  if (x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(panel) && y < gtk_widget_get_allocated_height(panel))
    return FALSE;
  chooser->doCancel();
  return TRUE;
}

} // namespace

GtkWidget* BXCouponsVC::panelWidget() { return outlet("couponsView").widget(); }

bool BXCouponsVC::escapePressed() {
  doCancel();
  return true;
}

void BXCouponsVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  view().setBackgroundColor(UIColor::colorWithRGBA(0, 0, 0, 0.3f));
  // 10 points from the edge: this host has no home indicator to keep clear of.
  UIView panel = outlet("couponsView");
  gtk_widget_set_margin_start(panel.widget(), 10);
  gtk_widget_set_margin_bottom(outlet("tableView").widget(), 50);
  panel.setBackgroundColor(UIColor::whiteColor());
  auto weak = weakSelf(this);
  onPayTap(outlet("cancelBtn").widget(), [weak] {
    if (auto screen = weak.lock()) screen->doCancel();
  });
  onPayTap(outlet("gameBoxBtn").widget(), [weak] {
    if (auto screen = weak.lock()) screen->goToGameBox();
  });
  g_signal_connect(windowView(), "button-press-event", G_CALLBACK(pressedBeside), this);
  loadData();
}

void BXCouponsVC::loadData() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  // Without an account nothing is requested, and the list stays empty with no message.
  if (!account) return;
  auto weak = weakSelf(this);
  BXCouponsModel::loadCoupons(account->encoded(), account->session(), money,
                              [weak](std::vector<BXCouponsModel> coupons) {
                                auto screen = weak.lock();
                                if (!screen) return;
                                // Takes away the line that an earlier failed try may have left.
                                BXLoadFailedLine::hide(screen->view());
                                for (BXCouponsModel& coupon : coupons) screen->m_dataSource.push_back(std::move(coupon));
                                screen->reloadData();
                              },
                              [weak] {
                                auto screen = weak.lock();
                                if (!screen) return;
                                // The chooser says why it has no coupons and asks again on a tap.
                                QZVMessage::showMessage(std::string("服务器错误"), screen->view());
                                // Starts at x 20 and is 360 - 20 = 340 wide, so it ends at 360.
                                BXLoadFailedLine::show(screen->view(), {20, 80, kPanelWidth - 20, 44}, [weak] {
                                  if (auto again = weak.lock()) again->loadData();
                                });
                              });
}

void BXCouponsVC::reloadData() {
  GtkWidget* table = outlet("tableView").widget();
  // The list box wraps an inserted cell in a row of its own, so the cell's parent is destroyed;
  // destroying the cell alone would leave an empty row behind.
  for (UIView& cell : m_cells) gtk_widget_destroy(gtk_widget_get_parent(cell.widget()));
  m_cells.clear();
  for (size_t row = 0; row < m_dataSource.size(); ++row) {
    UIView cell = makeCell(row);
    if (!cell) continue;
    // Position -1 appends, which keeps the rows in the order of m_dataSource.
    gtk_list_box_insert(GTK_LIST_BOX(table), cell.widget(), -1);
    m_cells.push_back(cell);
  }
  gtk_widget_show_all(table);
}

UIView BXCouponsVC::makeCell(size_t row) {
  UIView cell = UIView::ViewFromXib("BXCouponsCell");
  if (!cell) return cell;
  const BXCouponsModel& model = m_dataSource[row];
  UIView card = cell.viewWithId("bgView");
  card.setBackgroundColor(UIColor::colorWithRGBA(0.96f, 0.96f, 0.96f, 1));
  card.setLayerCornerRadius(5);
  setLabel(cell, "nameL", model.nameText());
  setLabel(cell, "couponsL", model.couponsText());
  setLabel(cell, "moneyL", model.moneyText());
  setLabel(cell, "timeL", model.timeText());
  setLabel(cell, "showL", model.kindText());
  GtkWidget* button = cell.viewWithId("btn").widget();
  gtk_widget_set_sensitive(button, model.usable());
  auto weak = weakSelf(this);
  // Keeps the row number and not the model; choose checks it against the list as it stands at the
  // tap.
  onPayTap(button, [weak, row] {
    if (auto screen = weak.lock()) screen->choose(row);
  });
  return cell;
}

UIView BXCouponsVC::cellAtRow(size_t row) const { return row < m_cells.size() ? m_cells[row] : UIView(); }

void BXCouponsVC::choose(size_t row) {
  // Repeats the usable test that greys out the button. With no couponsBlock set, a tap does
  // nothing and the chooser stays open.
  if (row >= m_dataSource.size() || !m_dataSource[row].usable() || !couponsBlock) return;
  couponsBlock(m_dataSource[row]);
  dismissViewControllerAnimated(true);
}

void BXCouponsVC::doCancel() { dismissViewControllerAnimated(true); }

void BXCouponsVC::goToGameBox() {
  if (JMAccountPlatform* account = BXScreenHost::shared().account())
    JMPayScreens::openAddress(account->session().iosWapBoxUrl.value_or(""));
  dismissViewControllerAnimated(true);
}

void BXCouponsVC::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  fitPayContent(view().widget(), outlet("contentView").widget(), 0);
  // The panel keeps its width where the screen has room, and leaves its
  // margins on a narrower screen.
  if (GtkWidget* panel = outlet("couponsView").widget()) {
    // With margins of 10 and 0, a view 320 wide leaves room for 310 and the panel takes that; at
    // 800 the room is 790 and the panel stops at 360.
    int room = static_cast<int>(view().width()) - gtk_widget_get_margin_start(panel) - gtk_widget_get_margin_end(panel);
    // The lower bound of 0 matters when the view is narrower than the margins, because GTK takes
    // no negative size except -1, which here leaves the height to the content.
    gtk_widget_set_size_request(panel, std::clamp(room, 0, kPanelWidth), -1);
  }
}

} // namespace zelo
