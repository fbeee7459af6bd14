#pragma once
// The comment list, second page of the guides tab: the game's player
// comments page by page, sorted by time or by heat, a picture that opens the
// comment rules, and the input bar for a new comment. A row opens its
// thread. Thread: main.
#include "BXDropMenu.h"
#include "BXPingCell.h"
#include "BXPingListBase.h"
#include "UIImageView.h"

#include <memory>
#include <vector>

namespace zelo {

class BXPingVC : public BXPingListBase {
public:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

  UIView cellForRow(int section, int row) override;
  double heightForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;

  void goToRoleVC();
  void chooseOrder(int index);

  long long flag = 1;
  const std::vector<std::string> menuArr{"按时间", "按热度"};
  BXDropMenu& menu();
  UIImageView picView() const { return m_picView; }
  std::shared_ptr<BXPingCell> cell(size_t row) const;

protected:
  void requestPage(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
                   BXCommunityAPI::Failed failed) override {
    api.comments(flag, page, std::move(reply), std::move(failed));
  }

private:
  void layout();
  UIView topView();

  UIImageView m_picView;
  UIView m_topView;
  std::unique_ptr<BXDropMenu> m_menu;
  std::vector<std::shared_ptr<BXPingCell>> m_cells;
  double m_rowHeight = 0;
};

} // namespace zelo
