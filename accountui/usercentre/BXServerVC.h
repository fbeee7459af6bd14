#pragma once
// The server-opening page, fourth page of the welfare tab: the game's server
// openings with their time and state, pulled up to load more; when the
// server opens them dynamically ("auto"), an explanation stands above the
// list. Thread: main.
#include "BXRefreshViewController.h"

namespace zelo {

class BXServerVC : public BXRefreshViewController {
public:
  BXServerVC() : BXRefreshViewController("BXServerVC") {}
  ~BXServerVC() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;

  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }
  UIView cellForRow(int section, int row) override;
  double heightForRow(int, int) override { return 44; }

  UIView headView();
  bool showsHeadView() const { return m_showsHead; }

private:
  void send(long long page, bool isHeader);

  UIView m_headView;
  bool m_showsHead = false;
};

} // namespace zelo
