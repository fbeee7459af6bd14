// The welfare tab: pages load when first reached, and the welfare page's
// folding rules.
#include "BXNavigationController.h"
#include "BXScreenRegistry.h"
#include "BXSuWelfareVC.h"
#include "BXWelfareVC.h"
#include "CommunityFixture.h"
#include "JMAccountScreens.h"
#include "UIButton.h"

#include <cmath>

namespace zelo::test {
namespace {

class WelfareTabTest : public CommunityFixture {
protected:
  // Creates the tab by its registered names, as the tab bar would, and presents it inside a
  // navigation controller. Presenting loads the first page at once, so its reply must be scripted
  // before this is called.
  std::shared_ptr<BXSuWelfareVC> openTab() {
    auto tab = BXScreenRegistry::shared().instantiateAs<BXSuWelfareVC>("BXSuTabBarVC", "BXSuWelfareVC");
    EXPECT_TRUE(tab) << "registered for the tab bar";
    present(std::make_shared<BXNavigationController>(tab));
    return tab;
  }
};

// Makes a granted reply with one table row per level: for three levels, VIP1 to VIP3 with 100, 200
// and 300. The text is wrapped in blanks and a line break, which a page that did not trim them
// would count into its height.
JMJson welfareReply(int levels, const std::string& text) {
  JMJson vip = JMJson::array();
  for (int i = 1; i <= levels; ++i) vip.push_back({{"item1", "VIP" + std::to_string(i)}, {"item2", std::to_string(i * 100)}});
  return {{"a", 1}, {"c", {{"fanli", "充值返利 10%"}, {"vipList", vip}, {"box_content", "  " + text + "\n"}}}};
}

TEST_F(WelfareTabTest, PagesLoadOnlyWhenReached) {
  // The activities page gets no reply here, because the test expects that it is never asked for.
  server().reply("Sdkdetail/fuli", welfareReply(2, "短"));
  server().reply("Sdkdetail/card", JMJson::array());
  server().reply("Server/lists2", {{"lists", JMJson::array()}, {"now_page", 1}, {"total_page", 1}});
  auto tab = openTab();
  ASSERT_TRUE(waitForRequests("Sdkdetail/fuli"));
  EXPECT_EQ(sent("Sdkdetail/fuli")["username"], "ann");
  EXPECT_EQ(text("tab0"), "福利");
  EXPECT_EQ(requestCount("Sdkdetail/gameActivity") + requestCount("Sdkdetail/card") + requestCount("Server/lists2"), 0u)
      << "pages never reached send nothing";
  screenshot("BXSuWelfareVC");

  // Goes from the first tab to the third, passing over the activities page between them.
  ASSERT_TRUE(click("tab2"));
  ASSERT_TRUE(waitForRequests("Sdkdetail/card"));
  EXPECT_EQ(sent("Sdkdetail/card")["lx"], "0");
  EXPECT_TRUE(tab->container().nowBtn() == tab->container().button(2));
  EXPECT_EQ(requestCount("Sdkdetail/gameActivity"), 0u) << "moving over a page does not load it";
  ASSERT_TRUE(click("tab2"));
  EXPECT_EQ(tab->container().contentOffsetX(), 2 * tab->container().scrollView().width())
      << "tapping the selected tab changes nothing";

  // Pages lie side by side, each as wide as the scroll view, so the fourth one starts at three
  // widths.
  tab->container().swipeTo(3 * tab->container().scrollView().width());
  ASSERT_TRUE(waitForRequests("Server/lists2"));
  EXPECT_TRUE(tab->container().button(3).isSelected()) << "a swipe selects its tab";
  EXPECT_FALSE(tab->container().button(2).isSelected());
  // The way back passes over the two pages between, and the activities page must stay unloaded
  // this time too.
  ASSERT_TRUE(click("tab0"));
  settle();
  EXPECT_EQ(requestCount("Sdkdetail/fuli"), 1u) << "a loaded page is not loaded again";
  EXPECT_EQ(requestCount("Sdkdetail/gameActivity"), 0u);
}

TEST_F(WelfareTabTest, WelfarePageFoldsLongTextAndLongTables) {
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "每日登录即可领取丰厚福利奖励，活动期间充值更有额外赠送。";
  // What a reply should lead to: the table's height and whether each fold button shows. Heights
  // are 44 per row with the header row counted, so two levels give 3 * 44 = 132 and three give 4 *
  // 44 = 176.
  struct Case {
    int levels;
    std::string text;
    double tableH;
    bool vipBtn;
    bool fuliBtn;
  };
  const Case cases[] = {
      {2, "一行福利", 3 * 44, false, false},
      {3, longText, 4 * 44, true, true},
  };
  for (const Case& c : cases) {
    server().reply("Sdkdetail/fuli", welfareReply(c.levels, c.text));
    auto page = std::make_shared<BXWelfareVC>();
    // Requests add up over the cases, so the second page has to wait for request 2 and not be
    // content with the first page's.
    size_t before = requestCount("Sdkdetail/fuli");
    present(page);
    ASSERT_TRUE(waitForRequests("Sdkdetail/fuli", before + 1));
    // One more than the levels sent, because the page puts a header row in front of them.
    EXPECT_EQ(page->dataSource().size(), static_cast<size_t>(c.levels + 1));
    EXPECT_EQ(page->dataSource()[0]["item1"], "等级");
    EXPECT_EQ(page->tableViewH(), c.tableH) << c.levels;
    EXPECT_EQ(visible("vipBtn"), c.vipBtn) << c.levels;
    EXPECT_EQ(visible("fuliBtn"), c.fuliBtn) << c.levels;
    EXPECT_EQ(text("fanliL"), "充值返利 10%");
    EXPECT_EQ(text("item1"), "等级");
    if (c.fuliBtn) {
      // Rounded up to a whole number, so the third line is not cut by a fraction of a pixel.
      EXPECT_EQ(page->fuliH(), std::ceil(page->fuliL().lineHeight() * 3)) << "folded to three lines";
      ASSERT_TRUE(click("fuliBtn"));
      EXPECT_EQ(page->fuliH(), page->fuliL().maxHeight()) << "unfolded whole";
      EXPECT_TRUE(UIButton(find("vipBtn").widget()).isSelected()) << "the whole table starts open";
      ASSERT_TRUE(click("vipBtn"));
      // Three levels and the header make exactly four rows, so the folded height equals the open
      // one here.
      EXPECT_EQ(page->tableViewH(), 176) << "folded to four rows";
      screenshot("BXWelfareVC");
    } else {
      // Short text needs no folding: it has its full height from the start and there is no button.
      EXPECT_EQ(page->fuliH(), page->fuliL().maxHeight());
      EXPECT_EQ(page->fuliBottom(), 16);
      EXPECT_EQ(page->tableViewBottom(), 0);
    }
    // Views are looked up by id alone, and the next page uses the same ids, so this one has to be
    // gone first.
    page->dismissViewControllerAnimated(false);
    settle();
  }
}

TEST_F(WelfareTabTest, RefusedAndFailedRepliesShowToasts) {
  server().reply("Sdkdetail/fuli", {{"a", 0}, {"b", "游戏不存在"}});
  auto page = std::make_shared<BXWelfareVC>();
  present(page);
  ASSERT_TRUE(waitForRequests("Sdkdetail/fuli"));
  EXPECT_EQ(toasts(), std::vector<std::string>{"游戏不存在"});
  // Not even the header row is there, which a granted reply puts in front of its levels.
  EXPECT_TRUE(page->dataSource().empty());
}

} // namespace
} // namespace zelo::test
