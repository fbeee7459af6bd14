#pragma once
// The sub-account chooser: the platform account's name and avatar, its
// sub-accounts (the last used one marked), a button to add one. A tap on a
// row asks the server to record the choice; accepted, loginBlock gets the
// model; refused, an alert whose "确定" takes the chooser away.
//
// Thread: main.
#include "BXLoginPanel.h"
#include "BXReplyOrder.h"
#include "BXSubViewModel.h"
#include "UIImageView.h"
#include "UITableView.h"
#include "UIViewController.h"

#include <functional>

namespace zelo {

class BXSubView : public BXLoginPanel, public UITableViewDataSource {
public:
  BXSubView();

  // The controller that presents the chooser's alerts.
  UIViewController* myVC = nullptr;
  std::function<void(const BXSubViewModel&)> loginBlock;

  void loadData();
  const std::vector<BXSubViewModel>& dataSource() const { return m_dataSource; }
  UITableView& tableView() { return m_table; }
  void addSub();
  void addSubNameWithName(const std::string& name);
  void checkLoginDataWithModel(const BXSubViewModel& model);
  void showAlterWithTitle(const std::string& message);
  void doLogout();

  int numberOfRowsInSection(int) override { return static_cast<int>(m_dataSource.size()); }
  UIView cellForRow(int, int row) override;
  double heightForRow(int, int) override { return 55; }
  void didSelectRow(int, int row) override;

private:
  UILabel m_nameL;
  UIImageView m_iconView;
  UITableView m_table;
  std::vector<BXSubViewModel> m_dataSource;
  // The opening list and an add's reply both carry the whole list.
  BXReplyOrder m_listOrder;
};

} // namespace zelo
