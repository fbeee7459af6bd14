/*
 * Runs the bookings list against the fake server with one full row and one sparse row, then
 * follows a row tap out to the box page and the navigation button on to a second list request. The
 * second page is fetched by scrolling, so the first reply must announce two pages.
 */
#include "BXSuOrderVC.h"
#include "UserCentreStage.h"

namespace zelo::test {
namespace {

class BXSuOrderVCTest : public UserCentreStage {};

TEST_F(BXSuOrderVCTest, RowsShowThreeTagsAtMostTheDiscountAndOpenTheBoxPage) {
  session().iosWapBoxUrl = "https://box.example.com/wap";
  JMJson five = {{"id", 1}, {"gamename", "A"}, {"welfare", "送VIP"}, {"gamesize", "1G"}, {"downloadnum", 30},
                 {"fuli", {"a", "b", "c", "d", "e"}}, {"box_discount", "0.1折"}};
  JMJson one = {{"id", 2}, {"gamename", "B"}, {"fuli", {"x"}}, {"box_discount", ""}};
  server().reply("Sdkhome/bookinglist", {{"lists", {five}}, {"now_page", 1}, {"total_page", 2}});
  auto vc = std::make_shared<BXSuOrderVC>();
  showInNavigation(vc);
  ASSERT_TRUE(waitUntil([&] { return vc->tableView().numberOfRows() == 1; }));
  EXPECT_EQ(server().lastRequest("Sdkhome/bookinglist")["params"],
            JMJson({{"username", "ann"}, {"type", "ios"}, {"cpsId", "c9"}, {"pagecode", "1"}}));
  EXPECT_EQ(text("showL"), "送VIP 1G 30人在玩");
  EXPECT_EQ(text("fuli12"), " c ");
  EXPECT_EQ(text("tagL"), "  0.1折  ");
  screenshot("BXSuOrderVC");

  server().reply("Sdkhome/bookinglist", {{"lists", {one}}, {"now_page", 2}, {"total_page", 2}});
  // A next page adds to the rows held, so emptying them leaves B alone in row 0. The wait also
  // asks for the name, because a count of 1 already held for the first page.
  vc->dataSource().clear();
  vc->tableView().scrollToBottom();
  ASSERT_TRUE(waitUntil([&] { return vc->tableView().numberOfRows() == 1 && text("nameL") == "B"; }));
  EXPECT_FALSE(visible("fuli11"));
  EXPECT_EQ(text("fuli12"), "");
  EXPECT_FALSE(visible("tagL")) << "no discount tag";

  vc->tableView().selectRow(0);
  EXPECT_EQ(opened, std::vector<std::string>{"https://box.example.com/wap"});
  EXPECT_TRUE(click("navBtn"));
  advance(0.3);
  ASSERT_TRUE(waitForRequest("Sdkhome/mybookinglist"));
}

} // namespace
} // namespace zelo::test
