/*
 * Exercises the game's coupon list and the screen of held coupons against scripted replies. open()
 * shows a list and waits for its footer; the tests then claim by selecting a row or through
 * getAllBtn, and read the outcome from row heights, row counts and the server's log. Coupons are
 * numbered from 1 and rows from 0, so row 1 is the coupon with cid 2.
 */
#include "BXSuCouponVC.h"
#include "BXSuMyCouponVC.h"
#include "UserCentreStage.h"

namespace zelo::test {
namespace {

class BXSuCouponVCTest : public UserCentreStage {
protected:
  // An isGet of "1" marks the coupon as already claimed, "0" as open to claim.
  static JMJson coupon(int cid, const char* isGet) {
    return {{"cid", cid}, {"gamename", "星海"}, {"time", "至12-31"}, {"coupon_money", "10"}, {"pay_money", "100"},
            {"is_get", isGet}, {"end_time", "12-31"}};
  }
  std::shared_ptr<BXSuCouponVC> open(JMJson list) {
    server().reply("Sdkdetail/couponlists", {{"a", 1}, {"c", {{"data", list}}}});
    auto vc = std::make_shared<BXSuCouponVC>();
    showInNavigation(vc);
    // Waits for the footer and not for rows, because a list opened empty would never have any.
    EXPECT_TRUE(waitUntil([&] { return vc->tableView().footer() != nullptr; }));
    advance(0);
    return vc;
  }
};

TEST_F(BXSuCouponVCTest, ClaimedCouponsTakeNoRoomAndClaimsCollapseOrEmptyTheList) {
  auto all = open({coupon(1, "1"), coupon(2, "1")});
  // A claimed coupon keeps its row and merely gets height 0, so the row numbers of the others do
  // not shift.
  EXPECT_EQ(all->heightForRow(0, 0), 0);
  EXPECT_EQ(all->heightForRow(0, 1), 0);
  EXPECT_EQ(all->tableView().footer()->text(), "已全部加载完毕");
  EXPECT_EQ(server().lastRequest("Sdkdetail/couponlists")["params"],
            JMJson({{"username", "ann"}, {"type", "ios"}, {"cpsId", "c9"}, {"gid", "g7"}}));
  // The first screen has to be gone before the next opens: text() and click() take the first
  // widget with an id and could hit the old list.
  root().dismissViewControllerAnimated(false);
  advance(0.3);

  auto vc = open({coupon(1, "0"), coupon(2, "0")});
  EXPECT_EQ(vc->heightForRow(0, 0), 110);
  EXPECT_EQ(text("manL"), "满100元可用");
  screenshot("BXSuCouponVC");
  server().reply("Sdkdetail/getcoupon", {{"a", 1}});
  vc->tableView().selectRow(1);
  ASSERT_TRUE(waitUntil([&] { return vc->heightForRow(0, 1) == 0; }));
  EXPECT_EQ(vc->heightForRow(0, 0), 110) << "only the claimed row collapses";
  EXPECT_EQ(server().lastRequest("Sdkdetail/getcoupon")["params"], JMJson({{"cid", 2}, {"username", "ann"}}));
  EXPECT_EQ(toasts().back(), "领取成功");

  // Emptied here so that the check after claiming all shows whether the list was fetched a second
  // time.
  server().clearLog();
  server().reply("Sdkdetail/getcouponall", {{"a", 1}});
  EXPECT_TRUE(click("getAllBtn"));
  // Claiming all removes the rows altogether, unlike a single claim, which collapses one.
  ASSERT_TRUE(waitUntil([&] { return vc->tableView().numberOfRows() == 0; }));
  EXPECT_EQ(server().lastRequest("Sdkdetail/getcouponall")["params"], JMJson({{"gid", "g7"}, {"username", "ann"}}));
  EXPECT_TRUE(requests("Sdkdetail/couponlists").empty()) << "the list is not requested again";
}

// The claim in flight belongs to the coupon, not to the screen: leaving the
// list and opening it again does not claim the same coupon a second time
// before the first claim answered; another coupon goes out at once.
TEST_F(BXSuCouponVCTest, AClaimInFlightIsNotSentAgainFromANewScreen) {
  auto first = open({coupon(1, "0"), coupon(2, "0")});
  // The reply is held back long enough for the claim to stay open while the first screen is
  // dismissed and the second one is opened.
  server().replyLate("Sdkdetail/getcoupon", {{"a", 1}}, 1.0);
  server().clearLog();
  first->tableView().selectRow(1);
  ASSERT_TRUE(waitForRequest("Sdkdetail/getcoupon"));
  root().dismissViewControllerAnimated(false);
  advance(0.3);
  auto second = open({coupon(1, "0"), coupon(2, "0")});
  // Row 1 is the coupon still in flight, so this selection sends nothing; row 0 is the other
  // coupon and goes out at once. The log therefore reads cid 2, then cid 1.
  second->tableView().selectRow(1);
  second->tableView().selectRow(0);
  ASSERT_TRUE(waitUntil([&] { return second->heightForRow(0, 0) == 0; }));
  std::vector<JMJson> claims = requests("Sdkdetail/getcoupon");
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims[0]["params"]["cid"], 2);
  EXPECT_EQ(claims[1]["params"]["cid"], 1);
  server().reply("Sdkdetail/getcoupon", {{"a", 1}});
  // The test cannot see when the first claim is answered, so it keeps selecting row 1 until one
  // selection gets through and the row collapses. Selections made while a claim is open send
  // nothing, which is why the total stops at three.
  ASSERT_TRUE(waitUntil([&] {
    if (second->heightForRow(0, 1) == 0) return true;
    second->tableView().selectRow(1);
    return false;
  }));
  EXPECT_EQ(requests("Sdkdetail/getcoupon").size(), 3u) << "once answered, the coupon may be claimed again";
}

TEST_F(BXSuCouponVCTest, HeldCouponsSwitchToTheUnusableTab) {
  auto vc = open({});
  // This reply has its list and page numbers at the top level, not under c as the coupon list's
  // reply has.
  server().reply("Sdkhome/mycoupon", {{"lists", {coupon(3, "1")}}, {"now_page", 1}, {"total_page", 1}});
  EXPECT_TRUE(click("navBtn"));
  advance(0.3);
  ASSERT_TRUE(waitForRequest("Sdkhome/mycoupon"));
  EXPECT_EQ(server().lastRequest("Sdkhome/mycoupon")["params"]["status"], "1");
  ASSERT_TRUE(waitUntil([&] { return text("timeL") == "12-31到期"; }));
  EXPECT_EQ(text("showL"), "满100减10");
  screenshot("BXSuMyCouponVC");
  server().clearLog();
  EXPECT_TRUE(click("unusableBtn"));
  ASSERT_TRUE(waitForRequest("Sdkhome/mycoupon"));
  JMJson sent = server().lastRequest("Sdkhome/mycoupon")["params"];
  // The screen opens with status "1"; the unusable tab asks for "0" and starts at page 1 again.
  EXPECT_EQ(sent["status"], "0");
  EXPECT_EQ(sent["pagecode"], "1");
  EXPECT_FALSE(click("unusableBtn")) << "the selected tab is disabled";
}

} // namespace
} // namespace zelo::test
