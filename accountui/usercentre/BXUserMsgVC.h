#pragma once
// The message centre: the platform's messages page by page, a dot on each
// unread one. Opening a message pushes its page and, when it was unread,
// marks it read on the server and runs refreshBlock (the home lowers its
// badge). Thread: main.
#include "BXSuListVC.h"
#include "BXUserMsgModel.h"

#include <functional>

namespace zelo {

class BXUserMsgVC : public BXSuListVC {
public:
  BXUserMsgVC();

  std::function<void()> refreshBlock;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  double heightForRow(int, int) override { return 82; }
  UIView cellForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;
  void readNewsWithModel(size_t row);

protected:
  void fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) override;
  std::vector<std::any> modelsFrom(const JMJson& rows) override;
};

} // namespace zelo
