/*
 * Lists the sub-accounts and lets the player add or rename one. Rows live in m_dataSource, which a
 * successful loadData replaces as a whole; adding and renaming don't edit it but load the list
 * again after the server agrees. Both go through showNameDialog, which checks the name before
 * passing it on. Callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "BXSuSubNameVC.h"

#include "BXLoadFailedLine.h"

#include "BXBusyIndicator.h"
#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "BXSuAlert.h"
#include "BXSuSuNameCell.h"
#include "BXSuText.h"
#include "BXSuUi.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

namespace zelo {

namespace {
constexpr double kBottomHeight = 60;
const char* const kPlaceholder = "名称不能超过8个字符";
} // namespace

BXSuSubNameVC::BXSuSubNameVC() : UIViewController("BXSuSubNameVC"), m_api(BXScreenHost::shared().account()) {}

// The table is made on first use, with this controller as its data source, and later calls return
// the same one.
UITableView& BXSuSubNameVC::tableView() {
  if (!m_tableView) {
    m_tableView = std::make_unique<UITableView>(CGRect{});
    m_tableView->setDataSource(this);
  }
  return *m_tableView;
}

void BXSuSubNameVC::viewDidLoad() {
  UIView root = view();
  root.setBackgroundColor(UIColor::whiteColor());
  navigationItem().setTitle("小号管理");
  // iconUrl is read here and not again, so the opener has to set it before the view loads.
  BXSuUi::setImageUrl(root, "iconView", iconUrl, "bx_noPic.png");
  ShareVale* session = m_api.session();
  BXSuUi::setText(root, "nameL", session ? session->userName().value_or("") : "");
  root.addSubview(tableView().view());
  BXSuUi::onClick(root, "addBtn", [this] { addSubName(); });
  BXSuUi::onClick(root, "logoutBtn", [this] { doLogout(); });
  loadData();
}

void BXSuSubNameVC::viewDidLayoutSubviews() {
  UIView root = view();
  double top = BXScreenMetrics::kNavigationAreaHeight;
  if (UIView head = root.viewWithId("headView")) head.setFrame({16, top + 10, root.width() - 32, 50});
  // The bar is 44 high inside the 60 kept free at the bottom, which leaves 8 above it and 8 below.
  if (UIView bottom = root.viewWithId("bottomView"))
    bottom.setFrame({16, root.height() - kBottomHeight + 8, root.width() - 32, 44});
  // The 70 are a gap of 10, the head's 50 and another gap of 10.
  double listTop = top + 70;
  tableView().view().setFrame({16, listTop, root.width() - 32, root.height() - listTop - kBottomHeight});
}

UIView BXSuSubNameVC::cellForRow(int, int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_dataSource.size()) return UIView::create({});
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  return BXSuSuNameCell::make(m_dataSource[static_cast<size_t>(row)], row, [weak](int index, bool show) {
    auto self = weak.lock();
    // The index was fixed when the cell was made and a reload may have shortened the list since,
    // so it is checked again.
    if (!self || index < 0 || static_cast<size_t>(index) >= self->m_dataSource.size()) return;
    // Stored before the reload, because heightForRow reads this flag to choose between 96 and 66.
    self->m_dataSource[static_cast<size_t>(index)].isShow = show;
    self->tableView().reloadData();
  });
}

double BXSuSubNameVC::heightForRow(int, int row) {
  // A row outside the list counts as folded.
  bool shown = row >= 0 && static_cast<size_t>(row) < m_dataSource.size() && m_dataSource[static_cast<size_t>(row)].isShow;
  return shown ? BXSuSuNameCell::kUnfoldedHeight : BXSuSuNameCell::kFoldedHeight;
}

void BXSuSubNameVC::didSelectRow(int, int row) {
  // The sign is tested before the cast, since -1 would become a huge size_t.
  if (row >= 0) showEditSubnameAlterWithModel(static_cast<size_t>(row));
}

void BXSuSubNameVC::toast(const std::string& text) { QZVMessage::showMessage(text, view()); }

void BXSuSubNameVC::loadData() {
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  // Loads can overlap, for example after an add and a rename close together. Each one gets a
  // ticket, and a reply whose ticket is turned down is dropped before it touches the rows.
  uint64_t ticket = m_listOrder.issue();
  m_api.subAccounts(
      [weak, ticket](const JMJson& reply) {
        auto self = weak.lock();
        if (!self || !self->m_listOrder.take(ticket)) return;
        // A status other than 1 leaves the present rows alone and shows the server's text.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) return self->loadFailed(BXSuText::of(reply, "b"));
        BXLoadFailedLine::hide(self->view());
        // The new models start with isShow false, so a reload folds the rows that were open.
        self->m_dataSource = BXSuSubNameModel::listFrom(JMLooseRead::field(reply, "c"));
        self->tableView().reloadData();
      },
      [weak] {
        if (auto self = weak.lock()) self->loadFailed("服务器错误");
      });
}

// The list stays empty: the reason, and the line that asks again where the
// rows would be.
void BXSuSubNameVC::loadFailed(const std::string& text) {
  toast(text.empty() ? "服务器错误" : text);
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  // With rows on screen the toast is enough; the retry line is for an empty list, and tapping it
  // runs loadData again.
  if (!m_dataSource.empty()) return;
  CGRect table = tableView().view().frame();
  BXLoadFailedLine::show(view(), {table.x, table.y + 40, table.width, 44}, [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
}

void BXSuSubNameVC::showNameDialog(const std::string& title, std::function<void(const std::string&)> send) {
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  auto alert = std::make_shared<BXSuAlert>(
      title, "",
      std::vector<BXSuAlert::Action>{{"取消", nullptr, true},
                                     {"确认",
                                      [weak, send](const std::string& text) {
                                        auto self = weak.lock();
                                        if (!self) return;
                                        self->view().endEditing();
                                        // A name of the wrong length ends here with a toast, so
                                        // send receives only names of 1 to 8 units.
                                        if (!BXSuSubNameModel::isValidName(text)) return self->toast("请输入有效字符");
                                        send(text);
                                      }}},
      true, kPlaceholder);
  presentViewController(alert, true);
}

void BXSuSubNameVC::addSubName() {
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  showNameDialog("添加新小号", [weak](const std::string& name) {
    if (auto self = weak.lock()) self->addSubNameWithName(name);
  });
}

void BXSuSubNameVC::addSubNameWithName(const std::string& name) {
  UIView root = view();
  // Shown before the request goes out; both callbacks take it down again, whether or not a reply
  // came.
  BXBusyIndicator::showHUDAddedTo(root, true);
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  m_api.addSubAccount(
      name,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        BXBusyIndicator::hideHUDForView(self->view(), true);
        // This reply carries its status and text under code and msg, while the list and rename
        // replies use a and b.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "code")) == 1) return self->loadData();
        self->toast("小号" + BXSuText::of(reply, "msg"));
      },
      [weak] {
        if (auto self = weak.lock()) BXBusyIndicator::hideHUDForView(self->view(), true);
      });
}

void BXSuSubNameVC::showEditSubnameAlterWithModel(size_t row) {
  if (row >= m_dataSource.size()) return;
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  // The dialog keeps the row's index, not a copy of its model, and the username is looked up when
  // the name is confirmed.
  showNameDialog("修改小号昵称", [weak, row](const std::string& name) {
    if (auto self = weak.lock()) self->doEditSubNameWithModel(row, name);
  });
}

void BXSuSubNameVC::doEditSubNameWithModel(size_t row, const std::string& nickname) {
  // Checked a second time because the list may have been replaced by a shorter one while the
  // dialog was open.
  if (row >= m_dataSource.size()) return;
  std::weak_ptr<BXSuSubNameVC> weak = weakSelf(this);
  m_api.renameSubAccount(
      m_dataSource[row].username, nickname,
      [weak](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // The new nickname appears only through this reload; a refused rename leaves the row as it
        // was.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) == 1) return self->loadData();
        self->toast(BXSuText::of(reply, "b"));
      },
      [weak] {
        if (auto self = weak.lock()) self->toast("服务器错误");
      });
}

void BXSuSubNameVC::doLogout() {
  // Without a handler from the opener the button does nothing.
  if (logoutBlock) logoutBlock();
}

} // namespace zelo
