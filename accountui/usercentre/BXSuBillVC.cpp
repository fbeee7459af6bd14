/*
 * Shows one ledger as a paged list, with m_state deciding the tab, the filter options and the
 * address to ask. A tab click or menu choice first changes m_state and then triggers a header
 * refresh; fetch reads the address and flag from m_state, and cellForRow takes the sign from it.
 * Because m_state and m_menu are created in viewDidLoad, the accessors that dereference them may
 * be used only after that.
 */
#include "BXSuBillVC.h"

#include "BXSuBillCell.h"
#include "BXSuUi.h"

#include <gtk/gtk.h>

namespace zelo {

BXSuBillVC::BXSuBillVC() : BXSuListVC("BXSuBillVC", {"c", "lists", "now_page", "total_page", true}) {}

void BXSuBillVC::viewDidLoad() {
  BXSuListVC::viewDidLoad();
  // The flags are read once, here; setting isPtb or isStars later has no effect.
  m_state = std::make_unique<BXSuLedgerState>(isPtb, isStars);
  UIView root = view();
  root.setBackgroundColor(UIColor::colorWithRGBA(250 / 255.f, 250 / 255.f, 250 / 255.f, 1));
  BXSuUi::setText(root, "showL", m_state->kind().balanceName);
  navTitleL().setText(m_state->kind().title);
  navTitleL().sizeToFit();
  UIView bar = root.viewWithId("bgView");
  m_indicator = UIView::create({0, 41, 30, 3});
  gtk_widget_set_name(m_indicator.widget(), "indicator");
  m_indicator.setBackgroundColor(UIColor::colorWithHexString("#6137E7"));
  if (bar) bar.addSubview(m_indicator);
  m_menu = std::make_unique<BXSuDropMenu>(CGRect{0, 7, 100, 30}, "后台代充", [this](size_t i) { chooseOption(i); });
  m_menu->setOptions(m_state->menuArr());
  // Without options the menu is created but not added to the bar; doTypeBtnClick adds it if a tab
  // turns out to need it.
  if (!m_state->menuArr().empty()) {
    m_menu->setTitle(m_state->menuTitle());
    if (bar) bar.addSubview(m_menu->view());
  }
  UIButton(m_menu->view().widget()).addTarget([this] { m_menu->toggle(view()); });
  BXSuUi::onClick(root, "oneBtn", [this] { doTypeBtnClick(true); });
  BXSuUi::onClick(root, "twoBtn", [this] { doTypeBtnClick(false); });
  tableView().view().setBackgroundColor(UIColor::clearColor());
  // Starts the first load, and must come after m_state is made because fetch reads it.
  tableViewDidTriggerHeaderRefresh();
}

void BXSuBillVC::viewDidLayoutSubviews() {
  UIView root = view();
  UIView bar = root.viewWithId("bgView");
  // Layout can run before viewDidLoad has finished, or with a layout that has no bar.
  if (!bar || !m_menu) return;
  bar.setWidth(root.width());
  // Right-aligned: 100 for the menu's width plus a margin of 16. In a 375 wide page it starts at
  // 259 and ends at 359.
  if (m_menu->view().superview()) m_menu->view().setX(root.width() - 116);
  placeIndicator();
  double top = bar.bottom() + 5;
  tableView().view().setFrame({16, top, root.width() - 32, root.height() - top});
}

void BXSuBillVC::placeIndicator() {
  UIView tab = view().viewWithId(m_state->isIncome() ? "oneBtn" : "twoBtn");
  if (tab && m_indicator) m_indicator.setCenterX(tab.centerX());
}

// Does nothing when selectTab refuses the change, which also avoids a needless reload. Otherwise
// the menu is refilled from the new tab before the list is.
void BXSuBillVC::doTypeBtnClick(bool income) {
  if (!m_state->selectTab(income)) return;
  placeIndicator();
  m_menu->setOptions(m_state->menuArr());
  m_menu->setHidden(!m_state->menuVisible());
  if (m_state->menuVisible() && !m_menu->view().superview()) {
    if (UIView bar = view().viewWithId("bgView")) {
      bar.addSubview(m_menu->view());
      // The layout pass skips a menu that has no superview, so its position is set here as it
      // joins the bar.
      m_menu->view().setX(view().width() - 116);
    }
  }
  if (!m_state->menuArr().empty()) m_menu->setTitle(m_state->menuTitle());
  tableViewDidTriggerHeaderRefresh();
}

void BXSuBillVC::chooseOption(size_t index) {
  if (m_state->chooseOption(index)) tableViewDidTriggerHeaderRefresh();
}

void BXSuBillVC::fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) {
  api().ledger(m_state->url(), m_state->flag(), page, std::move(reply), std::move(failed));
}

// Each row is stored as a JMJson, the type cellForRow must ask for. Anything but an array gives no
// rows.
std::vector<std::any> BXSuBillVC::modelsFrom(const JMJson& rows) {
  std::vector<std::any> out;
  if (rows.is_array())
    for (const JMJson& row : rows) out.emplace_back(row);
  return out;
}

UIView BXSuBillVC::cellForRow(int, int row) {
  const JMJson* dic = model<JMJson>(static_cast<size_t>(row));
  // A row with no model behind it becomes a blank view.
  return dic ? BXSuBillCell::make(*dic, m_state->isIncome()) : UIView::create({});
}

} // namespace zelo
