#pragma once
// The activities page, second page of the welfare tab: the game's activity
// posts, pulled down to refresh and up to load more. Thread: main.
#include "BXPostListVC.h"

namespace zelo {

class BXActivityVC : public BXPostListVC {
public:
  BXActivityVC() : BXPostListVC({"BXActivityCell", "此游戏暂无活动，敬请期待哦~", true, 0}) {}

protected:
  void request(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
               BXCommunityAPI::Failed failed) override {
    api.activities(page, std::move(reply), std::move(failed));
  }
};

} // namespace zelo
