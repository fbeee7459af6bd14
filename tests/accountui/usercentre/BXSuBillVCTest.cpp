/*
 * Opens the ledger screen for platform coins or for vouchers and checks which path and screen
 * value each tab or menu choice requests. open() scripts the first reply, sets the two flags
 * before showing the screen and waits for its single row. Later replies carry another amount, so
 * the row's text tells which one is on display.
 */
#include "BXSuBillVC.h"
#include "UserCentreStage.h"

namespace zelo::test {
namespace {

class BXSuBillVCTest : public UserCentreStage {
protected:
  std::shared_ptr<BXSuBillVC> open(bool isPtb, bool isStars, const std::string& path) {
    server().reply(path, reply(1, "+"));
    auto vc = std::make_shared<BXSuBillVC>();
    vc->isPtb = isPtb;
    vc->isStars = isStars;
    showInNavigation(vc);
    EXPECT_TRUE(waitUntil([&] { return vc->tableView().numberOfRows() == 1; }));
    return vc;
  }
  // The sign only picks the amount, 10 or 5, and is not sent: the "+" and "-" the tests read in
  // numL are added by the screen. With page 1 of 1 there is no further page to load.
  static JMJson reply(int a, const char* money) {
    return {{"a", a},
            {"b", "没有记录"},
            {"c", {{"lists", {{{"time", "12-14"}, {"remark", "充值"}, {"money", std::string(money) == "+" ? "10" : "5"}}}},
                   {"now_page", 1},
                   {"total_page", 1}}}};
  }
  JMJson last(const std::string& path) { return server().lastRequest(path)["params"]; }
};

TEST_F(BXSuBillVCTest, PlatformCoinsHaveNoMenuAndTheSpendingTabSendsScreenOne) {
  auto vc = open(true, false, "Userexpand/getptblog");
  EXPECT_EQ(text("showL"), "平台币");
  EXPECT_EQ(vc->navTitleL().text(), "平台币明细");
  EXPECT_FALSE(visible("menu"));
  EXPECT_EQ(last("Userexpand/getptblog"),
            JMJson({{"username", "ann"}, {"appid", "a5"}, {"type", "ios"}, {"screen", "0"}, {"pagecode", "1"}}));
  EXPECT_EQ(text("numL"), "+10");
  screenshot("BXSuBillVC");

  server().reply("Userexpand/payptblog", reply(1, "-"));
  EXPECT_TRUE(click("twoBtn"));
  ASSERT_TRUE(waitForRequest("Userexpand/payptblog"));
  EXPECT_EQ(last("Userexpand/payptblog")["screen"], "1");
  ASSERT_TRUE(waitUntil([&] { return text("numL") == "-5"; })) << "spending rows start with -";
  // A request that must not happen cannot be waited for, so the log is emptied, the screen given
  // time to settle, and the log then checked.
  server().clearLog();
  EXPECT_TRUE(click("twoBtn"));
  settle();
  EXPECT_TRUE(requests("Userexpand/payptblog").empty()) << "the selected tab does nothing";
}

TEST_F(BXSuBillVCTest, VoucherSpendingOffersItsSourcesAndAChoiceFiltersByThem) {
  auto vc = open(false, false, "Sdkhome/getdjqlog");
  EXPECT_TRUE(visible("menu"));
  EXPECT_EQ(vc->menu().title(), "后台代充");
  server().reply("Sdkhome/paydjqlog", reply(1, "-"));
  EXPECT_TRUE(click("twoBtn"));
  EXPECT_EQ(vc->menu().options(), (std::vector<std::string>{"游戏充值", "代理撤回"}));
  EXPECT_EQ(vc->menu().title(), "游戏充值");
  ASSERT_TRUE(waitForRequest("Sdkhome/paydjqlog"));
  // Without this, waitForRequest() could be satisfied by the request the tab itself sent.
  server().clearLog();
  vc->menu().toggle(vc->view());
  pump();
  EXPECT_TRUE(visible("menuOptions"));
  vc->menu().choose(1);
  ASSERT_TRUE(waitForRequest("Sdkhome/paydjqlog"));
  // The option at index 1 goes out as screen "2".
  EXPECT_EQ(last("Sdkhome/paydjqlog")["screen"], "2");
  EXPECT_EQ(vc->menu().title(), "代理撤回");

  // The refusal still carries a row in its list, so a count of 1 shows that it was neither
  // appended nor used to empty the table.
  server().reply("Sdkhome/paydjqlog", reply(0, "-"));
  vc->menu().choose(0);
  ASSERT_TRUE(waitUntil([&] { return !toasts().empty(); }));
  EXPECT_EQ(toasts().back(), "没有记录");
  EXPECT_EQ(vc->tableView().numberOfRows(), 1) << "a refused first page keeps the rows";
}

} // namespace
} // namespace zelo::test
