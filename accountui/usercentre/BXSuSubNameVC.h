#pragma once
// The sub-accounts of the logged-in account in the current game: add one,
// rename one (tap its row), unfold a row for its role, level and server,
// and a logout button that hands the logout to the opener. Thread: main.
#include "BXSuCentreAPI.h"
#include "BXReplyOrder.h"
#include "BXSuSubNameModel.h"
#include "UITableView.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace zelo {

class BXSuSubNameVC : public UIViewController, public UITableViewDataSource {
public:
  BXSuSubNameVC();

  std::string iconUrl;
  std::function<void()> logoutBlock;
  const std::vector<BXSuSubNameModel>& dataSource() const { return m_dataSource; }
  UITableView& tableView();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  int numberOfRowsInSection(int) override { return static_cast<int>(m_dataSource.size()); }
  UIView cellForRow(int section, int row) override;
  double heightForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;

  void loadData();
  void loadFailed(const std::string& text);
  void addSubName();
  void addSubNameWithName(const std::string& name);
  void showEditSubnameAlterWithModel(size_t row);
  void doEditSubNameWithModel(size_t row, const std::string& nickname);
  void doLogout();

private:
  void showNameDialog(const std::string& title, std::function<void(const std::string&)> send);
  void toast(const std::string& text);

  BXSuCentreAPI m_api;
  std::vector<BXSuSubNameModel> m_dataSource;
  BXReplyOrder m_listOrder;
  std::unique_ptr<UITableView> m_tableView;
};

} // namespace zelo
