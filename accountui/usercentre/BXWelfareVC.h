#pragma once
// The welfare page, first page of the welfare tab: the game's rebate text,
// its VIP table (header row, then a level and recharge amount per row,
// folded to four rows on demand) and its welfare text (folded to three
// lines when longer), from one request. Thread: main.
#include "BXShowLabel.h"
#include "BXWelfareVipCell.h"
#include "JMAccountJson.h"
#include "UIButton.h"
#include "UIViewController.h"

#include <functional>
#include <vector>

namespace zelo {

class BXWelfareVC : public UIViewController {
public:
  BXWelfareVC() : UIViewController("BXWelfareVC") {}

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void loadData();
  void doFanliBtnClick();
  void showFuliOrClose(UIButton button);
  void doVipBtnClick(UIButton button);

  // What the rebate button does (the tab bar switches to customer service).
  std::function<void()> onFanli;

  const std::vector<JMJson>& dataSource() const { return m_dataSource; }
  double tableViewH() const { return m_tableViewH; }
  double tableViewBottom() const { return m_tableViewBottom; }
  double fuliH() const { return m_fuliH; }
  double fuliBottom() const { return m_fuliBottom; }
  BXShowLabel& fuliL() { return m_fuliL; }

private:
  void _initUI();
  void loadFailed(const std::string& text);
  void answered(const JMJson& reply);
  void reloadTable();
  void layoutPage();
  UIButton makeButton(const char* id, const std::string& title, std::function<void(UIButton)> action);

  std::vector<JMJson> m_dataSource;
  std::vector<BXWelfareVipCell> m_cells;
  BXShowLabel m_fuliL;
  UIButton m_fanliBtn, m_vipBtn, m_fuliBtn;
  double m_tableViewH = 0;
  double m_tableViewBottom = 16;
  double m_fuliH = 0;
  double m_fuliBottom = 46;
};

} // namespace zelo
