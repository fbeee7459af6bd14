/*
 * Shows rebate text, a VIP table and welfare text as three stacked cards filled from one request.
 * answered() turns the reply into rows, heights and button states, then rebuilds the cells and
 * calls layoutPage(). The two fold buttons change only their own selected state and one stored
 * height before laying out again. layoutPage() derives every position from those stored values, so
 * a change to them shows only after it runs.
 */
#include "BXWelfareVC.h"

#include "BXLoadFailedLine.h"

#include "BXCommunityAPI.h"
#include "BXLayoutStretch.h"
#include "BXScreenHost.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"
#include "URLEncode.h"

#include <gtk/gtk.h>

#include <cmath>

namespace zelo {

namespace {

constexpr double kRowHeight = 44;
constexpr double kMargin = 16;
constexpr double kTitleHeight = 45;
constexpr double kFoldButtonHeight = 30;

} // namespace

void BXWelfareVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  _initUI();
}

UIButton BXWelfareVC::makeButton(const char* id, const std::string& title, std::function<void(UIButton)> action) {
  UIButton button = UIButton::create({0, 0, 80, kFoldButtonHeight}, title);
  gtk_widget_set_name(button.widget(), id);
  button.setFont(UIFont::systemFontOfSize(13));
  button.setTitleColor(UIColor::colorWithHexString("#4816CA"), UIControlState::Normal);
  button.addTarget([button, action] { action(button); });
  return button;
}

void BXWelfareVC::_initUI() {
  view().setBackgroundColor(UIColor::clearColor());
  for (const char* card : {"fanliView", "vipView", "fuliView"}) {
    outlet(card).setBackgroundColor(UIColor::whiteColor());
    outlet(card).setLayerCornerRadius(10);
  }
  m_fanliBtn = makeButton("fanliBtn", "联系客服", [this](UIButton) { doFanliBtnClick(); });
  m_fanliBtn.setLayerBorderWidth(1, UIColor::colorWithHexString("#4816CA"));
  m_fanliBtn.setLayerCornerRadius(15);
  outlet("fanliView").addSubview(m_fanliBtn);
  outlet("vipView").setLayerBorderWidth(1, UIColor::colorWithHexString("#F08726"));
  m_vipBtn = makeButton("vipBtn", "展开全部", [this](UIButton b) { doVipBtnClick(b); });
  // The caption follows the selected state: selected means unfolded and offers to fold. The
  // welfare text's button works the same way.
  m_vipBtn.setTitle("收起", UIControlState::Selected);
  m_vipBtn.setHidden(true);
  outlet("vipView").addSubview(m_vipBtn);
  m_fuliBtn = makeButton("fuliBtn", "展开全部", [this](UIButton b) { showFuliOrClose(b); });
  m_fuliBtn.setTitle("收起", UIControlState::Selected);
  m_fuliBtn.setHidden(true);
  outlet("fuliView").addSubview(m_fuliBtn);
  m_fuliL = BXShowLabel(outletAs<UILabel>("fuliL"));
  m_fuliL.label().setFont(UIFont::systemFontOfSize(14));
  layoutPage();
  loadData();
}

void BXWelfareVC::viewDidLayoutSubviews() {
  for (const char* id : {"fanliView", "fuliView"}) outlet(id).setShadowWithRadius(10);
  layoutPage();
}

void BXWelfareVC::loadData() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  // The reply can come after the page has gone, so the callbacks hold it weakly and then do
  // nothing.
  auto weak = weakSelf(this);
  BXCommunityAPI(*account).welfare(
      [weak](const JMJson& reply) {
        if (auto self = weak.lock()) self->answered(reply);
      },
      [weak] {
        if (auto self = weak.lock()) self->loadFailed("服务器错误");
      });
}

// The page says why it is empty, and its line asks again.
void BXWelfareVC::loadFailed(const std::string& text) {
  QZVMessage::showMessage(text.empty() ? std::string("服务器错误") : text, view());
  auto weak = weakSelf(this);
  BXLoadFailedLine::show(view(), {0, 40, view().width(), 44}, [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
}

void BXWelfareVC::answered(const JMJson& reply) {
  // Anything but 1 in "a" counts as a failure, with "b" as the message; an empty text lets
  // loadFailed() use its default.
  if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1)
    return loadFailed(JMLooseRead::text(JMLooseRead::field(reply, "b")).value_or(""));
  BXLoadFailedLine::hide(view());
  JMJson data = JMLooseRead::field(reply, "c");
  outletAs<UILabel>("fanliL").setText(JMLooseRead::fieldText(data, "fanli"));
  // The header is an ordinary first row, so it counts in the row totals and heights below. A
  // "vipList" that is not an array leaves it alone in the table.
  m_dataSource = {JMJson{{"item1", "等级"}, {"item2", "充值"}}};
  JMJson vipList = JMLooseRead::field(data, "vipList");
  if (vipList.is_array()) {
    for (const JMJson& row : vipList) {
      if (row.is_object()) m_dataSource.push_back(row);
    }
  }
  // The same width layoutPage() gives the label: 16 on each side of the card and 16 on each side
  // within it, so 296 on a page 360 wide. The row count below then fits what is shown.
  m_fuliL.setW(view().width() - 64);
  m_fuliL.setText(URLEncode::trimmedWhitespaceAndNewlineString(
      JMLooseRead::fieldText(data, "box_content")));
  // Up to three rows are shown whole without a button; longer text starts folded.
  if (m_fuliL.rows() < 4) {
    m_fuliH = static_cast<double>(m_fuliL.maxHeight());
    m_fuliBtn.setHidden(true);
    m_fuliBottom = 16;
  } else {
    // Rounded up so the third line is not cut: a line height of 19.5 gives 59, not 58.5.
    m_fuliH = std::ceil(m_fuliL.lineHeight() * 3);
    m_fuliBtn.setHidden(false);
  }
  size_t rows = m_dataSource.size();
  m_tableViewH = static_cast<double>(rows) * kRowHeight;
  // Two levels and the header make 3 rows, 132 high, and need no button. From 4 rows on the button
  // appears, and the table starts unfolded, hence selected.
  if (rows < 4) {
    m_tableViewBottom = 0;
    m_vipBtn.setHidden(true);
  } else {
    m_vipBtn.setHidden(false);
    m_vipBtn.setSelected(true);
  }
  // The cells must exist before layoutPage(), which stretches them to the table's width.
  reloadTable();
  layoutPage();
}

void BXWelfareVC::reloadTable() {
  UIView table = outlet("tableView");
  // Clearing the vector alone would leave the old rows in the table, so they are detached first.
  for (BXWelfareVipCell& cell : m_cells) cell.view().removeFromSuperview();
  m_cells.clear();
  for (size_t row = 0; row < m_dataSource.size(); ++row) {
    BXWelfareVipCell cell = BXWelfareVipCell::load();
    // Without the cell layout no rows are added, though the table's height still follows the data.
    if (!cell.view()) break;
    cell.setIsFirst(row == 0);
    cell.setDic(m_dataSource[row]);
    cell.view().setFrame({0, static_cast<double>(row) * kRowHeight, cell.view().width(), kRowHeight});
    table.addSubview(cell.view());
    m_cells.push_back(cell);
  }
}

void BXWelfareVC::showFuliOrClose(UIButton button) {
  button.setSelected(!button.isSelected());
  m_fuliH = button.isSelected() ? static_cast<double>(m_fuliL.maxHeight()) : std::ceil(m_fuliL.lineHeight() * 3);
  layoutPage();
}

void BXWelfareVC::doVipBtnClick(UIButton button) {
  button.setSelected(!button.isSelected());
  // Six rows take 264 unfolded and 176 folded. The cells stay in place; only the table's height
  // changes.
  m_tableViewH = button.isSelected() ? static_cast<double>(m_dataSource.size()) * kRowHeight : 4 * kRowHeight;
  layoutPage();
}

void BXWelfareVC::doFanliBtnClick() {
  if (onFanli) onFanli();
}

// The layout file names the parts; their places follow the constraint
// values above, top to bottom, in the page's scroller.
void BXWelfareVC::layoutPage() {
  double width = view().width();
  double inner = width - 2 * kMargin;
  UIView scroller = outlet("scroller");
  scroller.setFrame({0, 0, width, view().height()});
  UIView fanli = outlet("fanliView");
  fanli.setFrame({kMargin, 10, inner, 100});
  // At an inner width of 328 the label spans 15 to 218 and the button starts at 233, which keeps
  // 15 between them.
  outlet("fanliL").setFrame({15, kTitleHeight, inner - 30 - 95, 45});
  m_fanliBtn.setFrame({inner - 15 - 80, kTitleHeight + 7, 80, kFoldButtonHeight});

  UIView vip = outlet("vipView");
  UIView table = outlet("tableView");
  table.setFrame({15, kTitleHeight, inner - 30, m_tableViewH});
  for (BXWelfareVipCell& cell : m_cells) {
    CGRect frame = cell.view().frame();
    BXLayoutStretch::setFrame(cell.view(), {frame.x, frame.y, table.width(), frame.height});
  }
  // Positions are relative to the card. With six rows unfolded and a gap of 16, the table ends at
  // 309, the button spans 325 to 355 and the card is 365 high.
  double vipBottom = table.bottom() + m_tableViewBottom;
  if (!m_vipBtn.isHidden()) {
    m_vipBtn.setFrame({(inner - 80) / 2, vipBottom, 80, kFoldButtonHeight});
    vipBottom = m_vipBtn.bottom();
  }
  vip.setFrame({kMargin, fanli.bottom() + kMargin, inner, vipBottom + 10});

  UIView fuli = outlet("fuliView");
  m_fuliL.setFrame({kMargin, kTitleHeight, width - 64, m_fuliH});
  // Without the button the stored gap closes the card; with it, 6 separates text and button, and
  // 10 more follows below.
  double fuliBottom = m_fuliL.label().bottom() + (m_fuliBtn.isHidden() ? m_fuliBottom : 6);
  if (!m_fuliBtn.isHidden()) {
    m_fuliBtn.setFrame({(inner - 80) / 2, fuliBottom, 80, kFoldButtonHeight});
    fuliBottom = m_fuliBtn.bottom() + 10;
  }
  fuli.setFrame({kMargin, vip.bottom() + kMargin, inner, fuliBottom});
  // Set last because the content's height comes from the lowest card, so folding either card also
  // shortens the page.
  outlet("content").setFrame({0, 0, width, fuli.bottom() + kMargin});
}

} // namespace zelo
