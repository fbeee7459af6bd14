#pragma once
// Bookings: the games that can be booked ("游戏预约", with a bar button to
// "我的预约") and the games the player booked. Booking happens in the box
// app: any row opens its page outside the game. Thread: main.
#include "BXSuListVC.h"
#include "UIButton.h"

namespace zelo {

class BXSuOrderVC : public BXSuListVC {
public:
  // mine: the player's own bookings ("我的预约").
  explicit BXSuOrderVC(bool mine = false);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  double heightForRow(int, int) override { return 90; }
  UIView cellForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;
  void goToMyOrderVc();
  UIButton navBtn();

protected:
  void fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) override;
  std::vector<std::any> modelsFrom(const JMJson& rows) override;

private:
  bool m_mine;
  UIButton m_navBtn;
};

} // namespace zelo
