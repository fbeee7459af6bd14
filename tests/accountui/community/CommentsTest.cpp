// The guides tab, the comment list, the comment thread and posting.
#include "BXCommunityWeb.h"
#include "BXNavigationController.h"
#include "BXPingTwoVC.h"
#include "BXPingVC.h"
#include "BXScreenRegistry.h"
#include "BXSuStrategyVC.h"
#include "CommunityFixture.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using CommentsTest = CommunityFixture;

// One comment as the server sends it. An empty paypic object or an empty vippic means no picture.
// The fixed values are relied on below: goldcoin 50 becomes the badge text and good 3 becomes 4
// after a like.
JMJson comment(int id, int level, const std::string& vippic, const JMJson& paypic, int isgood = 0) {
  return {{"id", id}, {"full_name", "玩家" + std::to_string(id)}, {"content", "好玩😄"}, {"createtime", "12-14 20:00"},
          {"avatar", ""}, {"good", 3}, {"isgood", isgood}, {"level", level}, {"goldcoin", 50}, {"vippic", vippic},
          {"paypic", paypic}};
}

// The envelope of the comment replies: "a" is 1 on success and 0 on refusal, and the rows sit
// under "c" with the page numbers. The guides reply has no such envelope.
JMJson page(const JMJson& rows, int now, int total) {
  return {{"a", 1}, {"c", {{"lists", rows}, {"now_page", now}, {"total_page", total}}}};
}

TEST_F(CommentsTest, GuidesTabLoadsCommentsOnlyWhenReached) {
  server().reply("Sdkdetail/gonglue", {{"lists", JMJson::array()}, {"now_page", 1}, {"total_page", 1}});
  // Prepared before the tab opens, so a comments request sent too early would be answered and show
  // up in the count of 0 checked below.
  server().reply("Sdkcomments/get", page(JMJson::array(), 1, 1));
  auto tab = BXScreenRegistry::shared().instantiateAs<BXSuStrategyVC>("BXSuTabBarVC", "BXSuStrategyVC");
  ASSERT_TRUE(tab) << "registered for the tab bar";
  present(std::make_shared<BXNavigationController>(tab));
  ASSERT_TRUE(waitForRequests("Sdkdetail/gonglue"));
  EXPECT_EQ(sent("Sdkdetail/gonglue")["type"], "ios");
  EXPECT_EQ(text("tempLabel"), "此游戏暂无攻略，敬请期待哦~");
  EXPECT_EQ(tab->container().topView().width(), 240);
  EXPECT_EQ(requestCount("Sdkcomments/get"), 0u);
  screenshot("BXSuStrategyVC");
  // Scrolling by one page width lands on the second tab, which is what first loads the comments.
  tab->container().swipeTo(tab->container().scrollView().width());
  ASSERT_TRUE(waitForRequests("Sdkcomments/get"));
  EXPECT_TRUE(tab->container().button(1).isSelected()) << "a swipe selects \"评论\"";
  ASSERT_TRUE(click("tab0"));
  // Gives a wrongly repeated request time to reach the server before the count is read.
  settle();
  EXPECT_EQ(requestCount("Sdkdetail/gonglue"), 1u) << "going back does not reload the guides";
}

TEST_F(CommentsTest, RowsShowBadgesAndPicturesAndALikeCounts) {
  // Three layouts: level 1 with both pictures, level 3 with the pay picture only, and level 0 with
  // neither picture and a like already given.
  JMJson rows = {comment(1, 1, "https://127.0.0.1/v.png", {{"pic", "https://127.0.0.1/p.png"}}),
                 comment(2, 3, "", {{"pic", "https://127.0.0.1/p.png"}}), comment(3, 0, "", JMJson::object(), 1)};
  server().reply("Sdkcomments/get", page(rows, 1, 1));
  auto list = std::make_shared<BXPingVC>();
  present(std::make_shared<BXNavigationController>(list));
  ASSERT_TRUE(waitForRequests("Sdkcomments/get"));
  EXPECT_EQ(sent("Sdkcomments/get")["px"], "1") << "starts sorted by heat";
  EXPECT_EQ(list->menu().title(), "按热度");
  ASSERT_EQ(list->tableView().numberOfRows(), 3);
  UIView first = list->cell(0)->view();
  EXPECT_FALSE(first.viewWithId("goldView").isHidden());
  EXPECT_EQ(UILabel(first.viewWithId("goldL").widget()).text(), "奖励50金币");
  EXPECT_EQ(UILabel(first.viewWithId("goldL").widget()).textColor(), UIColor::colorWithHexString("#6137E7"));
  EXPECT_EQ(first.viewWithId("payPic").x() - first.viewWithId("vipPic").x(), 60) << "next to the VIP picture";
  UIView second = list->cell(1)->view();
  EXPECT_EQ(UILabel(second.viewWithId("goldL").widget()).textColor(), UIColor::colorWithHexString("#e6a04d"));
  EXPECT_TRUE(second.viewWithId("vipPic").isHidden());
  // The offset is measured from the hidden VIP picture's place: the pay picture moves from 60 to 5
  // and so closes the gap.
  EXPECT_EQ(second.viewWithId("payPic").x() - second.viewWithId("vipPic").x(), 5) << "alone";
  UIView third = list->cell(2)->view();
  EXPECT_TRUE(third.viewWithId("goldView").isHidden()) << "level 0 has no badge";
  EXPECT_TRUE(third.viewWithId("payPic").isHidden());
  EXPECT_FALSE(list->cell(2)->goodBtn().isEnabled()) << "already liked";
  screenshot("BXPingVC");

  // The refusal comes first, since a successful like leaves the button disabled and could not be
  // followed by another try.
  server().reply("Sdkcomments/good", {{"a", 0}});
  list->cell(0)->goodBtn().sendActionsForControlEvents();
  ASSERT_TRUE(waitForRequests("Sdkcomments/good"));
  EXPECT_TRUE(list->cell(0)->goodBtn().isEnabled()) << "a failed like can be tried again";
  server().reply("Sdkcomments/good", {{"a", 1}});
  list->cell(0)->goodBtn().sendActionsForControlEvents();
  // The server's log keeps the refused like as well, so waiting for one request would be satisfied
  // by the old one.
  ASSERT_TRUE(waitForRequests("Sdkcomments/good", 2));
  EXPECT_EQ(sent("Sdkcomments/good")["comments_id"], "1");
  EXPECT_FALSE(list->cell(0)->goodBtn().isEnabled());
  // The view was fetched before the like, so 3 + 1 = 4 must appear in the row already on screen.
  EXPECT_EQ(UILabel(first.viewWithId("numberL").widget()).text(), "4");
  EXPECT_EQ(list->record(0)->isgood, 1) << "the record itself changes";

  // The top picture opens the comment rules, a page of the account server.
  std::vector<std::string> opened;
  // pageMaker() hands out a reference to shared state. The replacement captures opened by
  // reference, so the saved maker must be back before this test returns; a fatal assertion added
  // in between would skip that.
  BXCommunityWeb::PageMaker webPage = BXCommunityWeb::pageMaker();
  BXCommunityWeb::pageMaker() = [&opened](const std::string& name, const std::string& url) {
    opened.push_back(name + "|" + url);
    return std::make_shared<UIViewController>();
  };
  list->goToRoleVC();
  list->cell(0)->goToWebVc();
  EXPECT_EQ(opened, (std::vector<std::string>{"评论规则|" + server().base() + "Agreement/yz",
                                              "用户头衔等级说明|" + server().base() + "Agreement/tx"}));
  BXCommunityWeb::pageMaker() = webPage;

  server().reply("Sdkcomments/get", page(rows, 1, 1));
  // Entry 0 sorts by time and sends px "0", where the list began with px "1". Changing the order
  // starts again from page 1.
  list->menu().choose(0);
  ASSERT_TRUE(waitForRequests("Sdkcomments/get", 2));
  EXPECT_EQ(sent("Sdkcomments/get")["px"], "0");
  EXPECT_EQ(sent("Sdkcomments/get")["pagecode"], "1");
  EXPECT_EQ(list->menu().title(), "按时间");
}

TEST_F(CommentsTest, ACommentWithEmojiAndAReplyWithPid) {
  server().reply("Sdkcomments/get", page(JMJson::array({comment(77, 1, "", JMJson::object())}), 1, 1));
  server().reply("Sdkcomments/listscomments", page(JMJson::array({comment(78, 0, "", JMJson::object())}), 1, 1));
  // The list shows the text under "b" as a toast.
  server().reply("Sdkcomments/commit", {{"a", 1}, {"b", "评论成功"}});
  auto list = std::make_shared<BXPingVC>();
  present(std::make_shared<BXNavigationController>(list));
  ASSERT_TRUE(waitForRequests("Sdkcomments/get"));

  BXInputView& bar = list->inputView();
  bar.becomeFirstResponder();
  gtk_text_buffer_insert_at_cursor(bar.buffer(), "好玩", -1);
  // Key 19 inserts 😄, which has to reach the server as the character itself and not as an escape.
  gtk_button_clicked(GTK_BUTTON(bar.stickerKeyboard().key("emoji19")));
  ASSERT_TRUE(click("sendBtn"));
  ASSERT_TRUE(waitForRequests("Sdkcomments/commit"));
  EXPECT_EQ(sent("Sdkcomments/commit")["content"], "好玩😄");
  EXPECT_FALSE(sent("Sdkcomments/commit").contains("pid")) << "a new comment has no pid";
  EXPECT_EQ(toasts(), std::vector<std::string>{"评论成功"});
  EXPECT_EQ(bar.plainText(), "") << "the bar is cleared";
  EXPECT_FALSE(bar.isFirstResponder());
  // The wait also lets the reloaded rows arrive, so the row selected next belongs to the new list.
  EXPECT_TRUE(waitForRequests("Sdkcomments/get", 2)) << "a comment sent loads the list again";

  list->tableView().selectRow(0);
  settle();
  auto* navigation = list->navigationController();
  ASSERT_TRUE(navigation);
  // The cast gives null if any other kind of page is on top, so the assertion checks the type as
  // well as the push.
  auto thread = std::dynamic_pointer_cast<BXPingTwoVC>(navigation->viewControllers().back());
  ASSERT_TRUE(thread) << "a row opens its thread";
  ASSERT_TRUE(waitForRequests("Sdkcomments/listscomments"));
  EXPECT_EQ(sent("Sdkcomments/listscomments")["comments_id"], "77");
  EXPECT_EQ(thread->tableView().numberOfRows(), 2) << "the comment, then its reply";
  // headH keeps its first result, so the width passed here matters only if this model has not been
  // measured yet.
  EXPECT_EQ(thread->headView()->view().height(), thread->headModel->headH(width()));
  screenshot("BXPingTwoVC");

  gtk_text_buffer_insert_at_cursor(thread->inputView().buffer(), "同意", -1);
  thread->inputView().send();
  ASSERT_TRUE(waitForRequests("Sdkcomments/commit", 2));
  // The pid is the id of the comment that heads the thread; its presence is what makes the same
  // request a reply.
  EXPECT_EQ(sent("Sdkcomments/commit")["pid"], "77");
  EXPECT_EQ(sent("Sdkcomments/commit")["content"], "同意");
}

TEST_F(CommentsTest, ABarHoldingOnlyBlanksPostsNothing) {
  server().reply("Sdkcomments/get", page(JMJson::array({comment(77, 1, "", JMJson::object())}), 1, 1));
  auto list = std::make_shared<BXPingVC>();
  present(std::make_shared<BXNavigationController>(list));
  ASSERT_TRUE(waitForRequests("Sdkcomments/get"));
  BXInputView& bar = list->inputView();
  bar.becomeFirstResponder();
  // Tried twice, first with no text and then with blanks around a line break. The bar reports both
  // presses, so it is the list that has to refuse them.
  ASSERT_TRUE(click("sendBtn"));
  gtk_text_buffer_insert_at_cursor(bar.buffer(), " \n ", -1);
  ASSERT_TRUE(click("sendBtn"));
  // A count of 0 means something only after the pending work has run; otherwise a commit could
  // still be on its way.
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestCount("Sdkcomments/commit"), 0u);
  // One toast per refused press, hence the same text twice.
  EXPECT_EQ(toasts(), std::vector<std::string>(2, BXPingListBase::kEmptyComment));
  EXPECT_EQ(list->tableView().numberOfRows(), 1);
}

TEST_F(CommentsTest, ARefusedFirstPageKeepsTheRows) {
  server().reply("Sdkcomments/get", page(JMJson::array({comment(1, 0, "", JMJson::object())}), 1, 3));
  auto list = std::make_shared<BXPingVC>();
  present(list);
  ASSERT_TRUE(waitForRequests("Sdkcomments/get"));
  server().reply("Sdkcomments/get", {{"a", 0}, {"b", "评论已关闭"}});
  // Asks for the first page again. The old row may go only when a new page is accepted, so a
  // refusal leaves the count at 1.
  list->tableView().pullDown();
  ASSERT_TRUE(waitForRequests("Sdkcomments/get", 2));
  EXPECT_EQ(toasts(), std::vector<std::string>{"评论已关闭"});
  EXPECT_EQ(list->tableView().numberOfRows(), 1);
}

} // namespace
} // namespace zelo::test
