#pragma once
// What the comment list and the comment thread share: pages of comment
// records under the reply's "c" (the first page only when "a" is 1, else its
// "b" as a toast), the comment input bar at the bottom, and posting its text
// (the server's "b", or "服务器错误", as a toast). Thread: main.
#include "BXCommunityAPI.h"
#include "BXInputView.h"
#include "BXPingModel.h"
#include "BXRefreshViewController.h"

#include <memory>

namespace zelo {

class BXPingListBase : public BXRefreshViewController, public BXInputViewDelegate {
public:
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;
  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }

  BXInputView& inputView();
  void inputViewDidClickSendButton(BXInputView& bar) override;
  void doCommitWithText(const std::string& text);
  // Said instead of posting a bar holding nothing but blanks.
  static const char* const kEmptyComment;

  std::shared_ptr<BXPingModel> record(size_t index) const;

protected:
  virtual void requestPage(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
                           BXCommunityAPI::Failed failed) = 0;
  // The comment a post answers ("pid"), or null for a new comment.
  virtual JMJson parentId() const { return nullptr; }
  // Places the bar at the bottom, bottomGap above the view's bottom edge.
  void placeInputView(double bottomGap);

private:
  void send(long long page, bool isHeader);

  std::unique_ptr<BXInputView> m_inputView;
};

} // namespace zelo
