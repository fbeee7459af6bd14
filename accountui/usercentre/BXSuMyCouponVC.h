#pragma once
// The coupons already held, in a usable ("可用", status "1") and an
// unusable ("不可用", status "0") tab; a tab change requests page 1 again.
// Thread: main.
#include "BXSuCouponModel.h"
#include "BXSuListVC.h"
#include "UIButton.h"

namespace zelo {

class BXSuMyCouponVC : public BXSuListVC {
public:
  BXSuMyCouponVC();

  const std::string& status() const { return m_status; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  double heightForRow(int, int) override { return 100; }
  UIView cellForRow(int section, int row) override;
  void btnClick(UIButton button);
  UIView topView() const { return m_topView; }

protected:
  void fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) override;
  std::vector<std::any> modelsFrom(const JMJson& rows) override;

private:
  UIButton addTab(const std::string& title, int tag, double x, double width);
  void select(UIButton button);

  std::string m_status = "1";
  UIView m_topView;
  UIView m_indicator;
  UIButton m_nowBtn;
};

} // namespace zelo
