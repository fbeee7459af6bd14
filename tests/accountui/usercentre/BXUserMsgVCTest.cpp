/*
 * Tests the message list: paging by scrolling, a refused first page, and marking messages read as
 * they are opened. The fixture builds numbered pages, opens the screen inside a navigation
 * controller and counts how often the screen asks for the unread badge to drop. Paging is judged
 * by row count, footer state and the page number sent, reading by the requests logged and the web
 * pages recorded.
 */
#include "BXUserMsgVC.h"
#include "UserCentreStage.h"

namespace zelo::test {
namespace {

class BXUserMsgVCTest : public UserCentreStage {
protected:
  // Ids run on from firstId and also go into title and address, so a row can be told by its
  // number. Status 0 is unread and 1 is read. The page numbers sit beside c, not inside it.
  static JMJson page(int now, int all, int firstId, int count, const char* status = "0") {
    JMJson rows = JMJson::array();
    for (int i = 0; i < count; ++i)
      rows.push_back({{"id", firstId + i}, {"status", status}, {"title", "消息" + std::to_string(firstId + i)},
                      {"content", "内容"}, {"addtime", "2026-12-14"},
                      {"url", "https://pages.example.com/m" + std::to_string(firstId + i)}});
    return {{"a", 1}, {"b", ""}, {"c", rows}, {"nowpage", now}, {"allnum", all}};
  }
  std::shared_ptr<BXUserMsgVC> open(const JMJson& firstPage) {
    server().reply("Mynews/listnews", firstPage);
    auto vc = std::make_shared<BXUserMsgVC>();
    vc->refreshBlock = [this] { ++badgeDrops; };
    showInNavigation(vc);
    // Either rows or a toast ends the wait, so the same helper serves a refused first page.
    EXPECT_TRUE(waitUntil([&] { return vc->tableView().numberOfRows() > 0 || !toasts().empty(); }));
    advance(0);
    return vc;
  }
  std::string footer(BXUserMsgVC& vc) {
    // There is no footer until a first page has been taken, so a null one is given a text of its
    // own.
    BXRefreshControl* f = vc.tableView().footer();
    return f ? f->text() : "<none>";
  }
  int badgeDrops = 0;
};

// The page cycle every list of the user centre runs.
TEST_F(BXUserMsgVCTest, PagesOneOfOneOneOfFourAndAFailedNextPageStaysRaised) {
  auto single = open(page(1, 1, 1, 2));
  EXPECT_EQ(single->tableView().numberOfRows(), 2);
  EXPECT_EQ(footer(*single), "已全部加载完毕");
  EXPECT_EQ(single->tableView().footer()->state(), BXRefreshControl::State::NoMoreData);
  EXPECT_EQ(single->tableView().header(), nullptr) << "pulling down does not reload";
  screenshot("BXUserMsgVC");
  root().dismissViewControllerAnimated(false);
  advance(0.3);

  auto paged = open(page(1, 4, 1, 10));
  EXPECT_NE(paged->tableView().footer()->state(), BXRefreshControl::State::NoMoreData);
  server().reply("Mynews/listnews", page(2, 4, 11, 10));
  // Clearing the log makes the first entry found below the request for page 2. That page brings
  // ids 11 to 20, so ten rows become twenty.
  server().clearLog();
  paged->tableView().scrollToBottom();
  ASSERT_TRUE(waitUntil([&] { return paged->tableView().numberOfRows() == 20; }));
  advance(0);
  EXPECT_EQ(requests("Mynews/listnews").at(0)["params"]["pagecode"], "2");
  EXPECT_EQ(paged->page, 2);

  // An empty body counts as a failed request: the page goes from 2 to 3, yet no row is added.
  server().replyEmpty("Mynews/listnews");
  paged->tableView().scrollToBottom();
  ASSERT_TRUE(waitUntil([&] { return !paged->tableView().footer()->isRefreshing(); }));
  advance(0);
  EXPECT_EQ(paged->page, 3) << "a failed next page stays raised";
  EXPECT_EQ(paged->tableView().numberOfRows(), 20);

  EXPECT_NE(paged->tableView().footer()->state(), BXRefreshControl::State::NoMoreData) << "3 of 4";
  // Page 4 of 4 brings a single row, 20 + 1 = 21, and reaching the last page is what turns the
  // footer to its end text.
  server().reply("Mynews/listnews", page(4, 4, 21, 1));
  server().clearLog();
  paged->tableView().scrollToBottom();
  ASSERT_TRUE(waitUntil([&] { return paged->tableView().numberOfRows() == 21; }));
  advance(0);
  EXPECT_EQ(requests("Mynews/listnews").at(0)["params"]["pagecode"], "4") << "the page after the failed one";
  EXPECT_EQ(footer(*paged), "已全部加载完毕");
}

TEST_F(BXUserMsgVCTest, ARefusedFirstPageShowsTheMessageAndNoFooter) {
  auto vc = open({{"a", 0}, {"b", "暂无权限"}});
  EXPECT_EQ(toasts(), std::vector<std::string>{"暂无权限"});
  EXPECT_EQ(vc->tableView().numberOfRows(), 0);
  EXPECT_EQ(vc->tableView().footer(), nullptr);
}

TEST_F(BXUserMsgVCTest, OpeningMessagesMarksTheUnreadOnesRead) {
  JMJson first = page(1, 1, 1, 2);
  // The second message starts out read and points to a host that is not configured, for the last
  // part of the test.
  first["c"][1]["status"] = "1";
  first["c"][1]["url"] = "http://evil.example.net/x";
  auto vc = open(first);
  EXPECT_TRUE(visible("pointView"));

  // The server refuses to mark the message read, but its page opens all the same. The row stays
  // unread, so tapping it again sends a second request.
  server().reply("Mynews/news", {{"a", 0}});
  vc->tableView().selectRow(0);
  ASSERT_TRUE(waitForRequest("Mynews/news"));
  settle();
  EXPECT_EQ(badgeDrops, 0) << "a failed read changes nothing";
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].name, "消息1");
  EXPECT_EQ(pages[0].url, "https://pages.example.com/m1");
  EXPECT_TRUE(pages[0].isShowSuperVc);

  server().clearLog();
  server().reply("Mynews/news", {{"a", 1}});
  vc->tableView().selectRow(0);
  ASSERT_TRUE(waitUntil([&] { return badgeDrops == 1; }));
  // The id is a number in the list but is sent as text.
  EXPECT_EQ(requests("Mynews/news").at(0)["params"], JMJson({{"id", "1"}, {"username", "ann"}}));
  EXPECT_TRUE(vc->model<BXUserMsgModel>(0)->isRead());

  server().clearLog();
  vc->tableView().selectRow(1);
  settle();
  EXPECT_TRUE(requests("Mynews/news").empty()) << "an already read message sends nothing";
  // Both pages come from the two taps on row 0; the tap on row 1 adds none.
  EXPECT_EQ(pages.size(), 2u) << "an address outside the configured hosts opens no page";
}

} // namespace
} // namespace zelo::test
