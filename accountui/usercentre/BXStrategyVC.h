#pragma once
// The guides page, first page of the guides tab: the game's guide articles,
// pulled up to load more. Thread: main.
#include "BXPostListVC.h"

namespace zelo {

class BXStrategyVC : public BXPostListVC {
public:
  BXStrategyVC() : BXPostListVC({"BXStrategyCell", "此游戏暂无攻略，敬请期待哦~", false, 240}) {}

protected:
  void request(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
               BXCommunityAPI::Failed failed) override {
    api.guides(page, std::move(reply), std::move(failed));
  }
};

} // namespace zelo
