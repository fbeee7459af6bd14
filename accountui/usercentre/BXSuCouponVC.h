#pragma once
// The coupons the player can still claim for the current game: one claim
// per tap, or all at once; claimed ones stay in the list with no height.
// Its bar button opens the coupons already held. Thread: main.
#include "BXSuCouponModel.h"
#include "BXSuListVC.h"
#include "UIButton.h"

namespace zelo {

class BXSuCouponVC : public BXSuListVC {
public:
  BXSuCouponVC();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  double heightForRow(int section, int row) override;
  UIView cellForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;

  void getAllCoupons();
  void goToBox();
  void goToMyCouponVC();
  UIButton navBtn();

protected:
  void fetch(int, BXSuCentreAPI::Reply, BXSuCentreAPI::Unreachable) override {}
  std::vector<std::any> modelsFrom(const JMJson& rows) override;

private:
  void claim(size_t row);
  UIButton m_navBtn;
};

} // namespace zelo
