/*
 * Lists messages by supplying the page request, the row models and the cells to the base list
 * screen. Selecting a row may push its web page and, if the message is unread, sends a read
 * request. Only a successful answer changes the stored model, redraws the table and runs
 * refreshBlock.
 */
#include "BXUserMsgVC.h"

#include "BXScreenMetrics.h"
#include "BXSuWebPageOpener.h"
#include "BXUserMsgCell.h"
#include "JMLog.h"
#include "JMWebLinks.h"
#include "JMLooseRead.h"
#include "UINavigationController.h"

namespace zelo {

BXUserMsgVC::BXUserMsgVC() : BXSuListVC("", {nullptr, "c", "nowpage", "allnum", true}) {}

void BXUserMsgVC::viewDidLoad() {
  BXSuListVC::viewDidLoad();
  navTitleL().setText("消息中心");
  navTitleL().sizeToFit();
  tableViewDidTriggerHeaderRefresh();
}

void BXUserMsgVC::viewDidLayoutSubviews() {
  double top = BXScreenMetrics::kNavigationAreaHeight;
  UIView root = view();
  tableView().view().setFrame({0, top, root.width(), root.height() - top});
}

void BXUserMsgVC::fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) {
  api().messages(page, std::move(reply), std::move(failed));
}

std::vector<std::any> BXUserMsgVC::modelsFrom(const JMJson& rows) {
  std::vector<std::any> out;
  for (BXUserMsgModel& m : BXUserMsgModel::listFrom(rows)) out.emplace_back(std::move(m));
  return out;
}

UIView BXUserMsgVC::cellForRow(int, int row) {
  const BXUserMsgModel* m = model<BXUserMsgModel>(static_cast<size_t>(row));
  return m ? BXUserMsgCell::make(*m) : UIView::create({});
}

void BXUserMsgVC::didSelectRow(int, int row) {
  const BXUserMsgModel* m = model<BXUserMsgModel>(static_cast<size_t>(row));
  if (!m) return;
  // Both a session and an accepted address are needed to open the page. The flags passed on are
  // isShowSuperVc true, so back pops the page, and isShowMore false.
  if (api().session() && JMWebLinks::mayOpenOutside(m->url, *api().session())) {
    auto page = BXSuWebPageOpener::make({m->title, m->url, true, false});
    if (page && navigationController()) navigationController()->pushViewController(page, true);
  } else {
    JM_LOG_WARN("BXUserMsgVC::didSelectRow a message page outside the configured hosts is not opened");
  }
  // Runs whichever branch was taken above, so an unread message is reported as read even when its
  // page was not opened.
  if (!m->isRead()) readNewsWithModel(static_cast<size_t>(row));
}

void BXUserMsgVC::readNewsWithModel(size_t row) {
  const BXUserMsgModel* m = model<BXUserMsgModel>(row);
  if (!m) return;
  std::weak_ptr<BXUserMsgVC> weak = weakSelf(this);
  // Copied because the model pointer may no longer be valid when the reply comes.
  JMJson msgId = m->msgId;
  api().readMessage(
      msgId,
      [weak, row, msgId](const JMJson& reply) {
        auto self = weak.lock();
        if (!self || JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return;
        // The list may have changed while the request ran. If row 3 now holds another message, the
        // id check below fails and that message stays unread.
        if (row >= self->dataSource().size()) return;
        auto* read = std::any_cast<BXUserMsgModel>(&self->dataSource()[row]);
        if (!read || read->msgId != msgId) return;
        // Makes isRead() true for the stored model, so the redraw hides the dot and a later
        // selection sends no second request.
        read->status = std::string(1, '1');
        self->tableView().reloadData();
        if (self->refreshBlock) self->refreshBlock();
      },
      [] {});
}

} // namespace zelo
