/*
 * Draws its rows from m_dataSource, which a reply replaces whole: loadData fills it,
 * addSubNameWithName refills it after an add, and doLogout empties it. Both requests take a ticket
 * from m_listOrder, and a reply whose ticket is not taken leaves the rows alone. A tapped row goes
 * through didSelectRow to checkLoginDataWithModel, which ends in loginBlock or in an alert that
 * leads to doLogout. Replies and alert buttons hold the panel weakly and leave it alone once it
 * has gone. The alerts need myVC to be set first.
 */
#include "BXSubView.h"

#include "BXAlertView.h"
#include "BXBusyIndicator.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
JMJson accountParams(ShareVale& session) {
  JMJson params = JMJson::object();
  // An absent session value leaves its key out of the request; a value that is present but empty
  // is still sent.
  auto put = [&params](const char* key, const JMOptText& value) {
    if (value) params[key] = *value;
  };
  put("z", session.userName());
  put("c", session.gameID());
  put("e", session.chanelid());
  put("f", session.appID());
  return params;
}
} // namespace

BXSubView::BXSubView() : BXLoginPanel("BXSubView", {0, 0, 300, 310}), m_table(CGRect{10, 90, 280, 160}) {
  m_iconView = UIImageView::create({20, 14, 50, 50}, UIImage::sdkImageNamed("bx_noPic"));
  gtk_widget_set_name(m_iconView.widget(), "iconView");
  // Half of the 50 by 50 frame, which rounds the square icon to a circle.
  m_iconView.setLayerCornerRadius(25);
  m_view.addSubview(m_iconView);
  m_nameL = label("nameL", 16);
  label("tipL", 12).setTextColor(UIColor::colorWithHexString("#999999"));
  gtk_widget_set_name(m_table.view().widget(), "tableView");
  // The table asks this panel for its count, heights and cells, so m_dataSource has to change
  // before reloadData is called.
  m_table.setDataSource(this);
  m_view.addSubview(m_table.view());
  primaryButton("addBtn", [this] { addSub(); });
}

void BXSubView::loadData() {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  ShareVale& session = platform->session();
  m_nameL.setText(session.userName().value_or(""));
  JMJson params = accountParams(session);
  params["t"] = "ios";
  auto weak = weakSelf(this);
  uint64_t ticket = m_listOrder.issue();
  platform->encoded().PostForObject(
      "login/xiaohao", params,
      [weak, ticket](const JMJson& reply) {
        auto self = weak.lock();
        // The panel is locked first because m_listOrder lives in it. A list that is not taken
        // changes neither icon nor rows and shows no toast.
        if (!self || !self->m_listOrder.take(ticket)) return;
        std::vector<BXSubViewModel> list = BXSubViewModel::listFrom(JMLooseRead::field(reply, "data"));
        // An empty list, which is also what a reply without an array in "data" gives, keeps the
        // rows already shown and only resets the icon.
        if (list.empty()) {
          self->m_iconView.setImage(UIImage::sdkImageNamed("bx_noPic"));
          self->toast(JMLooseRead::fieldText(reply, "msg"));
          return;
        }
        self->m_iconView.setGameIconWithUrlStr(JMLooseRead::fieldText(reply, "headimage"),
                                               "bx_noPic");
        self->m_dataSource = std::move(list);
        self->m_table.reloadData();
      },
      [] {});
}

UIView BXSubView::cellForRow(int, int row) {
  // Indexes without a range check, so row must be below what numberOfRowsInSection returned for
  // the current list.
  const BXSubViewModel& model = m_dataSource[static_cast<size_t>(row)];
  UIView cell = UIView::ViewFromXib("BXSubViewCell");
  if (!cell) cell = UIView::create({0, 0, 280, 55});
  gtk_widget_set_name(cell.widget(), ("BXSubViewCell" + std::to_string(row)).c_str());
  UILabel nameL(cell.viewWithId("nameL").widget());
  nameL.setText(model.nickname);
  nameL.setFont(UIFont::systemFontOfSize(15));
  UILabel lastL(cell.viewWithId("lastL").widget());
  lastL.setFont(UIFont::systemFontOfSize(12));
  lastL.setTextColor(UIColor::colorWithHexString("#4988FD"));
  lastL.setHidden(!JMLooseRead::boolean(model.lasttime));
  // The separator fills the last point of the 55-point row (54 + 1) and leaves 10 points free on
  // both sides of the 280 width.
  UIView line = UIView::create({10, 54, 260, 1});
  line.setBackgroundColor(UIColor::colorWithHexString("#f0f0f0"));
  cell.addSubview(line);
  return cell;
}

void BXSubView::didSelectRow(int, int row) {
  // Rows outside the list are ignored: with 3 models, 0 to 2 go on, while -1 and 3 do nothing.
  if (row >= 0 && static_cast<size_t>(row) < m_dataSource.size()) checkLoginDataWithModel(m_dataSource[static_cast<size_t>(row)]);
}

// A row picks once per tap: a second click on a row while the pick is on
// its way sends nothing.
void BXSubView::checkLoginDataWithModel(const BXSubViewModel& model) {
  JMAccountPlatform* platform = account();
  // Tested before the indicator is shown, so a refused second tap does not put one up.
  if (!platform || busyControls().busy("pick")) return;
  ShareVale& session = platform->session();
  BXBusyIndicator::showHUDAddedTo(m_view, true);
  JMJson params = JMJson::object();
  auto put = [&params](const char* key, const JMOptText& value) {
    if (value) params[key] = *value;
  };
  put("username", session.userName());
  put("cpsId", session.chanelid());
  put("gid", session.gameID());
  put("xh", model.username);
  put("login_device", session.phoneType());
  put("imeil", session.advertisingId());
  auto weak = weakSelf(this);
  busyControls().run("pick", [&](BXBusyControls::Done done) {
    // The reply handler copies model, because the argument may refer into m_dataSource, which a
    // list reply can replace while the pick is on its way.
    platform->plain().PostWithURLString(
        "Index/adddllog", params,
        [weak, model, done](const JMJson& reply) {
          // Runs before the lock test, since the pick has ended even if the panel is gone.
          done();
          auto self = weak.lock();
          if (!self) return;
          BXBusyIndicator::hideHUDForView(self->m_view, true);
          // A positive "a" accepts the pick, so 1 and 2 both pass; 0 or a negative number shows
          // the text in "b".
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) > 0) {
            if (self->loginBlock) self->loginBlock(model);
            return;
          }
          self->showAlterWithTitle(JMLooseRead::fieldText(reply, "b"));
        },
        [weak, done](const std::string&) {
          done();
          auto self = weak.lock();
          if (!self) return;
          BXBusyIndicator::hideHUDForView(self->m_view, true);
          // A failed request leaves the rows in place for another tap, unlike a refusal, whose
          // alert leads to doLogout.
          self->toast("服务器错误");
        });
  });
}

void BXSubView::showAlterWithTitle(const std::string& message) {
  if (!myVC) return;
  auto weak = weakSelf(this);
  BXAlertView::show(*myVC, "提示", message, "", {{"确定", [weak](const std::string&) {
                                                  if (auto self = weak.lock()) self->doLogout();
                                                }}},
                    false);
}

void BXSubView::doLogout() {
  m_dataSource.clear();
  m_table.reloadData();
  removeFromSuperview();
}

void BXSubView::addSub() {
  if (!myVC) return;
  auto weak = weakSelf(this);
  BXAlertView::show(*myVC, "添加新小号", "", "名称不能超过8个字符",
                    {{"取消", nullptr, true},
                     {"确认",
                      [weak](const std::string& name) {
                        auto self = weak.lock();
                        if (!self) return;
                        self->m_view.endEditing();
                        // Counted with bxCharacters and not name.size(), which gives bytes: eight
                        // common Chinese characters take 24 bytes in UTF-8.
                        size_t length = bxCharacters(name);
                        if (length >= 1 && length <= 8)
                          self->addSubNameWithName(name);
                        else
                          self->toast("请输入有效字符");
                      }}},
                    true);
}

// Sends the name as it comes. The check for 1 to 8 characters sits in addSub, so another caller
// has to make its own.
void BXSubView::addSubNameWithName(const std::string& name) {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  BXBusyIndicator::showHUDAddedTo(m_view, true);
  JMJson params = accountParams(platform->session());
  params["x"] = name;
  params["t"] = "ios";
  auto weak = weakSelf(this);
  uint64_t ticket = m_listOrder.issue();
  platform->encoded().PostForObject(
      "login/addxiaohao", params,
      [weak, ticket](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the ticket is tested, so an add whose list is not taken still clears its
        // indicator.
        BXBusyIndicator::hideHUDForView(self->m_view, true);
        if (JMLooseRead::integer(JMLooseRead::field(reply, "code")) == 1) {
          if (!self->m_listOrder.take(ticket)) return;
          // Unlike loadData, this accepts an empty list, which then clears the table.
          self->m_dataSource = BXSubViewModel::listFrom(JMLooseRead::field(reply, "data"));
          self->m_table.reloadData();
          return;
        }
        QZVMessage::showMessage(JMLooseRead::fieldText(reply, "msg"));
      },
      [weak] {
        if (auto self = weak.lock()) BXBusyIndicator::hideHUDForView(self->m_view, true);
      });
}

} // namespace zelo
