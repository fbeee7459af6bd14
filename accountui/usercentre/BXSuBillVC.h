#pragma once
// The ledger of one balance (platform coins, star coins or vouchers):
// income and spending tabs, a dropdown filtering by source where the
// ledger has sources, rows page by page. The opener sets isPtb or isStars
// before the view loads. Thread: main.
#include "BXSuDropMenu.h"
#include "BXSuLedgerState.h"
#include "BXSuListVC.h"

#include <memory>

namespace zelo {

class BXSuBillVC : public BXSuListVC {
public:
  BXSuBillVC();

  bool isPtb = false;
  bool isStars = false;

  const BXSuLedgerState& state() const { return *m_state; }
  BXSuDropMenu& menu() { return *m_menu; }
  UIView indicator() const { return m_indicator; }
  bool isIncomeSelected() const { return m_state->isIncome(); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  double heightForRow(int, int) override { return 45; }
  UIView cellForRow(int section, int row) override;
  // Tab buttons: true for income (oneBtn).
  void doTypeBtnClick(bool income);
  void chooseOption(size_t index);

protected:
  void fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) override;
  std::vector<std::any> modelsFrom(const JMJson& rows) override;

private:
  void placeIndicator();

  std::unique_ptr<BXSuLedgerState> m_state;
  std::unique_ptr<BXSuDropMenu> m_menu;
  UIView m_indicator;
};

} // namespace zelo
