// The gift-pack page: types, claiming and copying.
#include "BXGiftVC.h"
#include "CommunityFixture.h"
#include "IUIClock.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using GiftPageTest = CommunityFixture;

// Builds one row of the gift list reply. The code is filled in even for an unclaimed gift, so a
// row that shows its excerpt does so because of the status "0" and not because a code is absent.
JMJson gift(int id, bool claimed) {
  return {{"id", id}, {"name", "礼包" + std::to_string(id)}, {"status", claimed ? "1" : "0"}, {"code", "CODE-" + std::to_string(id)},
          {"card_context", "在游戏内兑换"}, {"end_time", "2027-01-01"}, {"excerpt", "钻石x100"}};
}

TEST_F(GiftPageTest, AGiftIsClaimedAndCopied) {
  // One unclaimed and one claimed gift in one reply, so both forms of a row are checked side by
  // side.
  server().reply("Sdkdetail/card", JMJson::array({gift(41, false), gift(42, true)}));
  auto page = std::make_shared<BXGiftVC>();
  present(page);
  ASSERT_TRUE(waitForRequests("Sdkdetail/card"));
  EXPECT_EQ(sent("Sdkdetail/card")["lx"], "0");
  ASSERT_EQ(page->cells().size(), 2u);
  // 120 for each row: two rows give 240, and the empty list further down gives 0.
  EXPECT_EQ(page->tableViewH(), 240);
  auto unclaimed = page->cells()[0];
  auto claimed = page->cells()[1];
  EXPECT_EQ(unclaimed->btn().currentTitle(), "领取");
  EXPECT_EQ(UILabel(unclaimed->view().viewWithId("timeL").widget()).text(), "有效期至：2027-01-01");
  EXPECT_EQ(UILabel(unclaimed->view().viewWithId("showL").widget()).text(), "钻石x100");
  EXPECT_EQ(claimed->btn().currentTitle(), "复制");
  EXPECT_EQ(UILabel(claimed->view().viewWithId("showL").widget()).text(), "礼包码：CODE-42");
  screenshot("BXGiftVC");

  // Copying asks nothing of the server and shows its toast 0.1 s later.
  claimed->btn().sendActionsForControlEvents();
  // The wait runs the main loop until the clipboard's owner answers. It returns a new string the
  // caller must free, or null when there is no text; EXPECT_STREQ and g_free both take a null.
  gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  EXPECT_STREQ(copied, "CODE-42");
  g_free(copied);
  // Must be checked before the clock is advanced, or a toast shown at once would pass as one shown
  // after the delay.
  EXPECT_TRUE(toasts().empty());
  advance(0.1);
  EXPECT_EQ(toasts(), std::vector<std::string>{"复制成功"});
  EXPECT_EQ(requestCount("Card/receive"), 0u);

  // A claim refused by the server shows its message and nothing else.
  server().reply("Card/receive", {{"a", 0}, {"b", "已领完"}});
  unclaimed->btn().sendActionsForControlEvents();
  ASSERT_TRUE(waitForRequests("Card/receive"));
  EXPECT_EQ(server().lastRequest("Card/receive")["channel"], "encoded");
  EXPECT_EQ(sent("Card/receive")["cardid"], 41);
  // Still the one request sent when the page opened: a refusal does not reload the list.
  EXPECT_EQ(requestCount("Sdkdetail/card"), 1u);

  // A claim granted refreshes the list, where the row shows its code.
  server().reply("Card/receive", {{"a", 1}, {"b", "领取成功"}});
  // Set before the tap, because the granted claim reloads the list by itself. A scripted reply is
  // served until it is replaced, so a later change could let the reload fetch gift 41 as unclaimed
  // again.
  server().reply("Sdkdetail/card", JMJson::array({gift(41, true), gift(42, true)}));
  page->cells()[0]->btn().sendActionsForControlEvents();
  ASSERT_TRUE(waitForRequests("Sdkdetail/card", 2));
  ASSERT_EQ(page->cells().size(), 2u);
  // The row is read from the page again; the unclaimed variable was taken before the reload.
  EXPECT_EQ(page->cells()[0]->btn().currentTitle(), "复制");
  EXPECT_EQ(UILabel(page->cells()[0]->view().viewWithId("showL").widget()).text(), "礼包码：CODE-41");
}

// The claim in flight belongs to the gift: the page left and opened again
// does not claim it a second time before the first claim answered.
TEST_F(GiftPageTest, AClaimInFlightIsNotSentAgainFromANewPage) {
  // This one reply serves both pages, so the second page also shows gift 41 as unclaimed and
  // offers the claim again.
  server().reply("Sdkdetail/card", JMJson::array({gift(41, false)}));
  server().replyLate("Card/receive", {{"a", 0}, {"b", "已领完"}}, 1);
  // Runs the work waiting on the main queue before each look at the condition, so that replies and
  // the updates they cause can arrive while the test waits.
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return waitUntil([&] {
      harness().mainQueue().runPending();
      return done();
    });
  };
  auto first = std::make_shared<BXGiftVC>();
  present(first);
  ASSERT_TRUE(waitForRequests("Sdkdetail/card"));
  first->cells()[0]->btn().sendActionsForControlEvents();
  ASSERT_TRUE(pumpUntil([&] { return requestCount("Card/receive") == 1; }));
  // The local variable first still holds the page object after this, so the case covered is a page
  // that was left, not one that was destroyed.
  root().dismissViewControllerAnimated(false);
  auto second = std::make_shared<BXGiftVC>();
  present(second);
  ASSERT_TRUE(pumpUntil([&] { return !second->cells().empty(); }));
  // Guards the premise of the next tap: had the first claim been answered already, a second
  // request would be allowed.
  EXPECT_TRUE(toasts().empty()) << "the first claim is still unanswered";
  second->cells()[0]->btn().sendActionsForControlEvents();
  ASSERT_TRUE(pumpUntil([&] { return toasts() == std::vector<std::string>{"已领完"}; }));
  EXPECT_EQ(requestCount("Card/receive"), 1u);
  second->cells()[0]->btn().sendActionsForControlEvents();
  ASSERT_TRUE(waitForRequests("Card/receive", 2)) << "once answered, the gift may be claimed again";
}

TEST_F(GiftPageTest, TypeButtonsSendTheirTypeAndAnEmptyListHasNoHeight) {
  server().reply("Sdkdetail/card", JMJson::array({gift(1, false)}));
  auto page = std::make_shared<BXGiftVC>();
  present(page);
  ASSERT_TRUE(waitForRequests("Sdkdetail/card"));
  // Replaced before the tap, so the second request gets the empty list while the first one got a
  // row.
  server().reply("Sdkdetail/card", JMJson::array());
  page->typeButton(1).sendActionsForControlEvents();
  ASSERT_TRUE(waitForRequests("Sdkdetail/card", 2));
  EXPECT_EQ(sent("Sdkdetail/card")["lx"], "1");
  EXPECT_TRUE(page->typeButton(1).isSelected());
  EXPECT_FALSE(page->typeButton(0).isSelected());
  EXPECT_EQ(page->tableViewH(), 0);
  page->typeButton(1).sendActionsForControlEvents();
  // Gives a wrongly sent request time to reach the server before the count is taken.
  settle();
  EXPECT_EQ(requestCount("Sdkdetail/card"), 2u) << "the selected type asks nothing";
}

} // namespace
} // namespace zelo::test
