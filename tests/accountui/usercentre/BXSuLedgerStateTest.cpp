/*
 * Checks, without a server or a widget, which request path, menu and flag value follow from the
 * two constructor flags, the selected tab and the chosen option. The checks run in order, as later
 * ones depend on earlier selections.
 */
#include "BXSuLedgerState.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using Options = std::vector<std::string>;

TEST(BXSuLedgerState, TabsSwitchPathsMenusAndTheScreenFlag) {
  BXSuLedgerState ptb(true, false);
  EXPECT_EQ(ptb.kind().title, "平台币明细");
  EXPECT_EQ(ptb.url(), "Userexpand/getptblog");
  EXPECT_EQ(ptb.flag(), 0);
  EXPECT_FALSE(ptb.menuVisible());
  EXPECT_FALSE(ptb.selectTab(true)) << "the selected tab does nothing";
  EXPECT_TRUE(ptb.selectTab(false));
  EXPECT_EQ(ptb.url(), "Userexpand/payptblog");
  EXPECT_EQ(ptb.flag(), 1);

  BXSuLedgerState vouchers(false, false);
  EXPECT_EQ(vouchers.menuTitle(), "后台代充");
  EXPECT_TRUE(vouchers.menuVisible());
  EXPECT_TRUE(vouchers.selectTab(false));
  EXPECT_EQ(vouchers.menuArr(), (Options{"游戏充值", "代理撤回"}));
  EXPECT_EQ(vouchers.menuTitle(), "游戏充值");
  // Options count from zero: with two in the menu, 1 picks the second one, while 2 is past the end
  // and returns false.
  EXPECT_TRUE(vouchers.chooseOption(1));
  EXPECT_EQ(vouchers.url(), "Sdkhome/paydjqlog");
  EXPECT_EQ(vouchers.flag(), 2);
  EXPECT_FALSE(vouchers.chooseOption(2));

  BXSuLedgerState stars(false, true);
  EXPECT_TRUE(stars.selectTab(false));
  EXPECT_FALSE(stars.menuVisible());
  EXPECT_EQ(stars.menuArr(), (Options{"后台发放", "金币兑换"})) << "kept behind the hidden menu";
  EXPECT_TRUE(stars.selectTab(true));
  EXPECT_EQ(stars.url(), "Sdkhome/getstarcoinlog");
  EXPECT_EQ(stars.flag(), 1);
}

} // namespace
} // namespace zelo
