// The activities and server-opening pages: the list cycle, the empty state
// and the explanation header.
#include "BXActivityVC.h"
#include "BXCommunityWeb.h"
#include "BXNavigationController.h"
#include "BXServerVC.h"
#include "CommunityFixture.h"
#include "UILabel.h"
#include "UINavigationController.h"

namespace zelo::test {
namespace {

using PostListsTest = CommunityFixture;

JMJson post(int i, const std::string& scheme) {
  return {{"flag", "热门"}, {"flag_color", "#F08726"}, {"post_title", "活动" + std::to_string(i)}, {"post_date", "2026-12-01"},
          {"pic1", ""}, {"openurl", scheme + "://127.0.0.1/post/" + std::to_string(i)}};
}

TEST_F(PostListsTest, ActivitiesShowTheEmptyStateUntilRowsArriveAndPageOnToTheEnd) {
  server().reply("Sdkdetail/gameActivity", {{"lists", JMJson::array()}, {"now_page", 1}, {"total_page", 1}});
  auto page = std::make_shared<BXActivityVC>();
  present(std::make_shared<BXNavigationController>(page));
  ASSERT_TRUE(waitForRequests("Sdkdetail/gameActivity"));
  EXPECT_EQ(sent("Sdkdetail/gameActivity")["pagecode"], "1");
  EXPECT_TRUE(visible("tempView"));
  EXPECT_EQ(text("tempLabel"), "此游戏暂无活动，敬请期待哦~");
  CGRect table = page->tableView().view().frame();
  EXPECT_EQ(page->tempView().center().x, table.x + table.width / 2) << "centred on the table";
  EXPECT_EQ(page->tableView().footer()->state(), BXRefreshControl::State::NoMoreData) << "1 of 1";
  screenshot("BXActivityVC-empty");

  // Page 1 of 2, so that a further page remains for the scroll to the bottom to ask for.
  server().reply("Sdkdetail/gameActivity", {{"lists", {post(1, "http"), post(2, "https")}}, {"now_page", 1}, {"total_page", 2}});
  page->tableView().pullDown();
  ASSERT_TRUE(waitForRequests("Sdkdetail/gameActivity", 2));
  EXPECT_FALSE(page->tempView().superview()) << "rows take the empty state away";
  EXPECT_EQ(page->tableView().numberOfRows(), 2);
  EXPECT_EQ(UILabel(page->tableView().cellAtRow(0).viewWithId("timeL").widget()).text(), "发布时间：2026-12-01");
  screenshot("BXActivityVC");

  // A row opens its post in the web page, but only an https address of a
  // configured host.
  std::vector<std::string> opened;
  // The page maker is shared beyond this test and is put back below. The replacement holds a
  // reference to the local opened, so it must not outlive the test; an ASSERT between here and the
  // restoring line would return early and leave it installed.
  BXCommunityWeb::PageMaker webPage = BXCommunityWeb::pageMaker();
  BXCommunityWeb::pageMaker() = [&opened](const std::string& name, const std::string& url) {
    opened.push_back(name + "|" + url);
    return std::make_shared<UIViewController>();
  };
  page->tableView().selectRow(1);
  // The part before the bar is the name, which is empty for a post opened from the list.
  EXPECT_EQ(opened, std::vector<std::string>{"|https://127.0.0.1/post/2"});
  EXPECT_EQ(page->navigationController()->viewControllers().size(), 2u);
  // Back to the list first, so that the next row is tapped on the page on top.
  page->navigationController()->popViewControllerAnimated(false);
  settle();
  page->tableView().selectRow(0);
  // Still one entry, the https post opened before: the maker was not called for row 0.
  EXPECT_EQ(opened.size(), 1u) << "a plain http address from a reply stays closed";
  BXCommunityWeb::pageMaker() = webPage;

  // Answers the request for page 2, which the scroll below sends.
  server().replyRaw("Sdkdetail/gameActivity", "not json");
  page->tableView().scrollToBottom();
  ASSERT_TRUE(waitForRequests("Sdkdetail/gameActivity", 3));
  EXPECT_EQ(sent("Sdkdetail/gameActivity")["pagecode"], "2");
  EXPECT_EQ(page->tableView().numberOfRows(), 2) << "a failed next page keeps the rows";
  // The page number was raised to 2 for the request and does not fall back when the reply cannot
  // be read.
  EXPECT_EQ(page->page, 2) << "and keeps the page raised";
}

TEST_F(PostListsTest, ServerOpeningsShowTheirStateAndTheDynamicExplanation) {
  // The status comes once as a number and once as a string, and both must be understood. The
  // paging fields and the auto flag likewise change from strings in the first reply to numbers in
  // the second.
  JMJson servers = {{{"servername", "一区"}, {"day", "12-20"}, {"hour", "10:00"}, {"status", 1}},
                    {{"servername", "二区"}, {"day", "12-21"}, {"hour", "10:00"}, {"status", "0"}}};
  server().reply("Server/lists2", {{"lists", servers}, {"now_page", "1"}, {"total_page", "1"}, {"auto", "1"}});
  auto page = std::make_shared<BXServerVC>();
  present(page);
  ASSERT_TRUE(waitForRequests("Server/lists2"));
  // The comparison is exact: a further parameter in the request would fail it.
  EXPECT_EQ(server().lastRequest("Server/lists2")["keys"], JMJson({"gid", "pagecode"}));
  EXPECT_TRUE(page->showsHeadView());
  EXPECT_TRUE(visible("headView"));
  ASSERT_EQ(page->tableView().numberOfRows(), 2);
  EXPECT_EQ(UILabel(page->tableView().cellAtRow(0).viewWithId("statusL").widget()).text(), "已开服");
  EXPECT_EQ(UILabel(page->tableView().cellAtRow(1).viewWithId("statusL").widget()).text(), "未开服");
  EXPECT_EQ(UILabel(page->tableView().cellAtRow(1).viewWithId("timeL").widget()).text(), "12-21 10:00");
  screenshot("BXServerVC");

  // The same rows with only the flag turned off, so the header's going can come from nothing else.
  server().reply("Server/lists2", {{"lists", servers}, {"now_page", 1}, {"total_page", 1}, {"auto", 0}});
  page->tableViewDidTriggerHeaderRefresh();
  ASSERT_TRUE(waitForRequests("Server/lists2", 2));
  // Checks both what the page reports and what is on the screen, as the two could drift apart
  // after a refresh.
  EXPECT_FALSE(page->showsHeadView());
  EXPECT_FALSE(visible("headView"));
}

} // namespace
} // namespace zelo::test
