/*
 * Shows the gift packs of one chosen type as a column of fixed-height rows. viewDidLoad builds the
 * type buttons, picks the first and starts a load; pressing another button moves the selection and
 * loads again. A reply fills m_dataSource and m_tableViewH, then reloadTable makes the cells and
 * layoutPage sizes the page around them, in that order. m_nowBtn is the shared state that says
 * which type is wanted and whether a late reply still counts.
 */
#include "BXGiftVC.h"

#include "BXLoadFailedLine.h"

#include "BXCommunityAPI.h"
#include "BXLayoutStretch.h"
#include "BXScreenHost.h"
#include "QZVMessage.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

// Used for the table height and for placing rows in both reloadTable and layoutPage, which have to
// agree.
constexpr double kRowHeight = 120;
const char* const kTypeTitles[] = {"新手礼包", "VIP礼包", "活动礼包"};

} // namespace

void BXGiftVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  _initUI();
}

UIButton BXGiftVC::typeButton(int index) const {
  return UIButton(const_cast<BXGiftVC*>(this)->outlet("btnsView").viewWithTag(10 + index).widget());
}

void BXGiftVC::_initUI() {
  view().setBackgroundColor(UIColor::clearColor());
  outlet("giftView").setBackgroundColor(UIColor::whiteColor());
  outlet("giftView").setLayerCornerRadius(10);
  UIView buttons = outlet("btnsView");
  int index = 0;
  for (const char* title : kTypeTitles) {
    UIButton button = UIButton::create({}, title);
    button.setTag(10 + index);
    gtk_widget_set_name(button.widget(), index == 0 ? "oneBtn" : ("typeBtn" + std::to_string(index)).c_str());
    button.setFont(UIFont::systemFontOfSize(14));
    button.setTitleColor(UIColor::colorWithHexString("#333333"), UIControlState::Normal);
    button.setTitleColor(UIColor::whiteColor(), UIControlState::Selected);
    button.setLayerCornerRadius(14);
    button.addTarget([this, button] { doBtnClick(button); });
    buttons.addSubview(button);
    if (index == 0) {
      button.setSelected(true);
      UIView(button.widget()).setBackgroundColor(UIColor::colorWithHexString("#6137E7"));
    }
    ++index;
  }
  // Set before loadData, which reads the type from this button's tag.
  m_nowBtn = typeButton(0);
  layoutPage();
  loadData();
}

void BXGiftVC::viewDidLayoutSubviews() {
  outlet("giftView").setShadowWithRadius(10);
  layoutPage();
}

void BXGiftVC::doBtnClick(UIButton button) {
  // Pressing the selected type again does not reload it.
  if (button == m_nowBtn) return;
  UIView(button.widget()).setBackgroundColor(UIColor::colorWithHexString("#6137E7"));
  button.setSelected(true);
  // m_nowBtn still means the previous button here; it is replaced after that one has lost its
  // highlight.
  UIView(m_nowBtn.widget()).setBackgroundColor(UIColor::clearColor());
  m_nowBtn.setSelected(false);
  m_nowBtn = button;
  loadData();
}

void BXGiftVC::loadData() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  auto weak = weakSelf(this);
  // The third button has tag 12, so kind is 2. The callbacks keep this value to compare with the
  // button selected when the reply arrives.
  long long kind = m_nowBtn.tag() - 10;
  BXCommunityAPI(*account).gifts(
      kind,
      [weak, kind](const JMJson& reply) {
        auto self = weak.lock();
        // The list of a tab left before its reply came is not shown.
        if (!self || self->m_nowBtn.tag() - 10 != kind) return;
        // The reply itself is the list; anything else is an empty one.
        BXLoadFailedLine::hide(self->view());
        self->m_dataSource.clear();
        if (reply.is_array()) {
          for (const JMJson& gift : reply) self->m_dataSource.push_back(gift);
        }
        // Three gifts give 3 * 120 = 360; layoutPage uses this as the table's height.
        self->m_tableViewH = static_cast<double>(self->m_dataSource.size()) * kRowHeight;
        self->reloadTable();
        self->layoutPage();
      },
      [weak, kind] {
        auto self = weak.lock();
        if (!self || self->m_nowBtn.tag() - 10 != kind) return;
        QZVMessage::showMessage("服务器错误", self->view());
        // The tab's list is gone: the line that asks again takes its place.
        self->m_dataSource.clear();
        self->m_tableViewH = 0;
        self->reloadTable();
        self->layoutPage();
        BXLoadFailedLine::show(self->view(), {0, 60, self->view().width(), 44}, [weak] {
          if (auto again = weak.lock()) again->loadData();
        });
      });
}

void BXGiftVC::reloadTable() {
  UIView table = outlet("tableView");
  // Old rows leave the table before their cells are dropped; otherwise their views would stay
  // under the new ones.
  for (const auto& cell : m_cells) cell->view().removeFromSuperview();
  m_cells.clear();
  auto weak = weakSelf(this);
  for (size_t row = 0; row < m_dataSource.size(); ++row) {
    std::shared_ptr<BXGiftCell> cell = BXGiftCell::load();
    if (!cell->view()) break;
    cell->setDic(m_dataSource[row]);
    // The page owns the cells, so their callback holds the page weakly to avoid a cycle.
    cell->setDoRefrsh([weak] {
      if (auto self = weak.lock()) self->loadData();
    });
    cell->view().setFrame({0, static_cast<double>(row) * kRowHeight, cell->view().width(), kRowHeight});
    table.addSubview(cell->view());
    m_cells.push_back(cell);
  }
}

// Works from top to bottom, each frame using the bottom of the one before. With three rows the
// table starts at 10 + 28 + 10 = 48 and ends at 408, the white panel is 418 high and ends at 428,
// and the content is 444 high.
void BXGiftVC::layoutPage() {
  double width = view().width();
  double inner = width - 32;
  outlet("scroller").setFrame({0, 0, width, view().height()});
  UIView buttons = outlet("btnsView");
  buttons.setFrame({15, 10, inner - 30, 28});
  // For a page 360 wide, inner is 328 and the button row 298, so each of the three buttons gets
  // about 99.3.
  double each = (inner - 30) / static_cast<double>(std::size(kTypeTitles));
  for (int i = 0; i < static_cast<int>(std::size(kTypeTitles)); ++i) {
    typeButton(i).setFrame({each * i, 0, each, 28});
  }
  UIView table = outlet("tableView");
  table.setFrame({0, buttons.bottom() + 10, inner, m_tableViewH});
  for (size_t row = 0; row < m_cells.size(); ++row) {
    BXLayoutStretch::setFrame(m_cells[row]->view(), {0, static_cast<double>(row) * kRowHeight, inner, kRowHeight});
  }
  UIView gift = outlet("giftView");
  gift.setFrame({16, 10, inner, table.bottom() + 10});
  outlet("content").setFrame({0, 0, width, gift.bottom() + 16});
}

} // namespace zelo
