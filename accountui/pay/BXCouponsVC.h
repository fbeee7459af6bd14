#pragma once
// The coupon chooser: lists the coupons usable for the order's price and
// hands the chosen one to its presenter before it closes; Escape and a
// click beside its panel close it as its close button does. Laid out by
// "BXCouponsVC", one "BXCouponsCell" per coupon. Thread: main.
#include "BXCouponsModel.h"
#include "UIViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXCouponsVC : public UIViewController {
public:
  BXCouponsVC() : UIViewController("BXCouponsVC") {}

  std::string money;
  std::function<void(const BXCouponsModel& coupon)> couponsBlock;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() const override { return false; }
  bool escapePressed() override;
  void doCancel();
  GtkWidget* panelWidget();
  void goToGameBox();

  const std::vector<BXCouponsModel>& dataSource() const { return m_dataSource; }
  // The row's cell (its widgets have the layout's ids); empty when out of
  // range.
  UIView cellAtRow(size_t row) const;

private:
  void loadData();
  void reloadData();
  UIView makeCell(size_t row);
  void choose(size_t row);

  std::vector<BXCouponsModel> m_dataSource;
  std::vector<UIView> m_cells;
};

} // namespace zelo
