#pragma once
// The gift-pack page, third page of the welfare tab: the game's gift packs
// of the type chosen with a row of type buttons (tags 10, 11, ...; the type
// sent is the tag minus 10). Thread: main.
#include "BXGiftCell.h"
#include "JMAccountJson.h"
#include "UIButton.h"
#include "UIViewController.h"

#include <memory>
#include <vector>

namespace zelo {

class BXGiftVC : public UIViewController {
public:
  BXGiftVC() : UIViewController("BXGiftVC") {}

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void loadData();
  void doBtnClick(UIButton button);

  const std::vector<JMJson>& dataSource() const { return m_dataSource; }
  const std::vector<std::shared_ptr<BXGiftCell>>& cells() const { return m_cells; }
  double tableViewH() const { return m_tableViewH; }
  UIButton nowBtn() const { return m_nowBtn; }
  UIButton typeButton(int index) const;

private:
  void _initUI();
  void reloadTable();
  void layoutPage();

  std::vector<JMJson> m_dataSource;
  std::vector<std::shared_ptr<BXGiftCell>> m_cells;
  UIButton m_nowBtn;
  double m_tableViewH = 0;
};

} // namespace zelo
