#pragma once
// The comment thread: one comment in full at the top, its replies page by
// page below, and the input bar for a reply ("pid" = the comment's id).
// Thread: main.
#include "BXPingCell.h"
#include "BXPingListBase.h"

#include <memory>
#include <vector>

namespace zelo {

class BXPingTwoVC : public BXPingListBase {
public:
  // Set before the view loads; fixes the thread's requests and replies.
  std::shared_ptr<BXPingModel> headModel;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

  // The header is the table's first row; replies follow it.
  int numberOfRowsInSection(int section) override { return BXPingListBase::numberOfRowsInSection(section) + 1; }
  UIView cellForRow(int section, int row) override;
  double heightForRow(int section, int row) override;

  std::shared_ptr<BXPingCell> headView();
  std::shared_ptr<BXPingCell> replyCell(size_t index) const;

protected:
  void requestPage(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
                   BXCommunityAPI::Failed failed) override {
    api.replies(commentId(), page, std::move(reply), std::move(failed));
  }
  JMJson parentId() const override { return commentId(); }

private:
  JMJson commentId() const { return headModel ? headModel->Id : JMJson(); }
  void layout();

  std::shared_ptr<BXPingCell> m_headView;
  std::vector<std::shared_ptr<BXPingCell>> m_cells;
  double m_replyHeight = 0;
};

} // namespace zelo
