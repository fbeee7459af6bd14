/*
 * Shows one comment as row 0 of a table and its replies from row 1 on. The base class loads the
 * replies and posts new ones, both under the id of headModel, which must therefore be set before
 * viewDidLoad sends the first request. Row 0 and its height both use the height cached in
 * headModel. Each reload starts at row 0, where the cells of the previous load are dropped.
 */
#include "BXPingTwoVC.h"

#include "BXScreenHost.h"
#include "BXScreenMetrics.h"

namespace zelo {

void BXPingTwoVC::viewDidLoad() {
  BXPingListBase::viewDidLoad();
  navTitleL().setText("评论");
  navTitleL().sizeToFit();
  tableViewDidTriggerHeaderRefresh();
  placeInputView(BXScreenMetrics::kBottomGap);
  layout();
}

void BXPingTwoVC::viewDidAppear(bool animated) {
  BXPingListBase::viewDidAppear(animated);
  layout();
}

void BXPingTwoVC::viewDidLayoutSubviews() { layout(); }

void BXPingTwoVC::layout() {
  // The bar goes first, since the table's height is whatever remains between the navigation area
  // and the bar's top.
  placeInputView(BXScreenMetrics::kBottomGap);
  double top = BXScreenMetrics::kNavigationAreaHeight;
  tableView().view().setFrame({0, top, view().width(), inputView().frame().y - top});
}

std::shared_ptr<BXPingCell> BXPingTwoVC::headView() {
  if (!m_headView) {
    m_headView = BXPingCell::load(BXPingCell::Kind::Head);
    double screenWidth = BXScreenHost::shared().width() > 0 ? BXScreenHost::shared().width() : view().width();
    // At the width it was drawn for: the table widens it to its own, as
    // it does every row.
    UIView head = m_headView->view();
    if (headModel) head.setFrame({0, 0, head.width(), headModel->headH(screenWidth)});
    m_headView->setModel(headModel);
    // shared_from_this needs the controller to be held by a shared_ptr already, as it is when the
    // comment list pushes it.
    m_headView->setMyVC(shared_from_this());
  }
  return m_headView;
}

std::shared_ptr<BXPingCell> BXPingTwoVC::replyCell(size_t index) const {
  return index < m_cells.size() ? m_cells[index] : nullptr;
}

UIView BXPingTwoVC::cellForRow(int, int row) {
  if (row == 0) {
    m_cells.clear();
    // A reload destroyed the rows and the header's widgets with them: each
    // load builds it again.
    m_headView.reset();
    return headView()->view();
  }
  auto cell = BXPingCell::load(BXPingCell::Kind::Reply);
  // Row 0 is the header, so table row 3 shows record 2 and its cell is kept at index 2 of m_cells.
  // This holds while rows are asked for in ascending order.
  cell->setModel(record(static_cast<size_t>(row - 1)));
  cell->setMyVC(shared_from_this());
  m_cells.push_back(cell);
  return cell->view();
}

double BXPingTwoVC::heightForRow(int, int row) {
  if (row == 0) {
    double screenWidth = BXScreenHost::shared().width() > 0 ? BXScreenHost::shared().width() : view().width();
    return headModel ? headModel->headH(screenWidth) : 147.5;
  }
  // Loads a reply layout once just to measure it, and all replies share that height. Should the
  // layout measure 0, rows are 80 high.
  if (m_replyHeight == 0) m_replyHeight = BXPingCell::load(BXPingCell::Kind::Reply)->view().height();
  return m_replyHeight > 0 ? m_replyHeight : 80;
}

} // namespace zelo
