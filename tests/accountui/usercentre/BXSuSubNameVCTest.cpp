/*
 * Tests the screen that lists a player's sub-accounts: folding rows, adding and renaming through a
 * dialog, logging out, and the order in which list replies count. The fixture builds the list
 * replies, opens the screen and drives the dialog, so the tests mostly set a reply, act and wait.
 * Replies are asynchronous, so a result is read after a wait for the toast, request or row count
 * that shows it has landed.
 */
#include "BXSuSubNameVC.h"
#include "UserCentreStage.h"

namespace zelo::test {
namespace {

class BXSuSubNameVCTest : public UserCentreStage {
protected:
  // Rows are numbered from 0 and the number goes into both names, so row 1 is ann-1. Row 0 alone
  // carries a lasttime of 1.
  static JMJson list(int count) {
    JMJson rows = JMJson::array();
    for (int i = 0; i < count; ++i)
      rows.push_back({{"nickname", "小号" + std::to_string(i)}, {"username", "ann-" + std::to_string(i)},
                      {"rolename", "Hero"}, {"rolelevel", "9"}, {"zonename", "一区"}, {"lasttime", i == 0 ? "1" : "0"}});
    return {{"a", 1}, {"c", rows}};
  }
  std::shared_ptr<BXSuSubNameVC> open() {
    server().reply("Sdkhome/myxiaohao", list(2));
    auto vc = std::make_shared<BXSuSubNameVC>();
    vc->logoutBlock = [this] { ++logouts; };
    showInNavigation(vc);
    EXPECT_TRUE(waitUntil([&] { return vc->dataSource().size() == 2; }));
    return vc;
  }
  // Opens the dialog of add (row < 0) or rename, types and confirms.
  void nameDialog(BXSuSubNameVC& vc, int row, const std::string& name) {
    if (row < 0) {
      EXPECT_TRUE(click("addBtn"));
    } else {
      // Tapping the row itself is what opens the rename dialog; from here both cases share the
      // same field and confirm button.
      vc.tableView().selectRow(row);
    }
    advance(0.3);
    EXPECT_TRUE(type("alertField", name));
    EXPECT_TRUE(click("alertButton1"));
    advance(0.3);
  }
  int logouts = 0;
};

TEST_F(BXSuSubNameVCTest, NamesOfOneToEightUnitsAreSentAndTheListReloadsFolded) {
  auto vc = open();
  EXPECT_EQ(text("nameL"), "ann");
  EXPECT_EQ(vc->heightForRow(0, 0), 66);
  vc->tableView().cellAtRow(0);
  EXPECT_TRUE(click("btn"));
  EXPECT_TRUE(vc->dataSource()[0].isShow);
  EXPECT_EQ(vc->heightForRow(0, 0), 96);
  screenshot("BXSuSubNameVC");

  server().clearLog();
  // The limit is eight UTF-16 units. The last name has seven digits and one emoji that takes two
  // units, 7 + 2 = 9, so it is refused although it has only eight characters.
  for (const char* bad : {"", "123456789", "1234567\xF0\x9F\x98\x80"}) {
    nameDialog(*vc, -1, bad);
    EXPECT_EQ(toasts().back(), "请输入有效字符") << bad;
  }
  settle();
  EXPECT_TRUE(requests("login/addxiaohao").empty());

  server().reply("login/addxiaohao", {{"code", 1}});
  nameDialog(*vc, -1, "12345678");
  ASSERT_TRUE(waitForRequest("login/addxiaohao"));
  EXPECT_EQ(server().lastRequest("login/addxiaohao")["params"],
            JMJson({{"z", "ann"}, {"c", "g7"}, {"e", "c9"}, {"f", "a5"}, {"x", "12345678"}}));
  // The log was cleared before the names were tried, so the single list request found here is the
  // reload that follows the add.
  ASSERT_TRUE(waitUntil([&] { return requests("Sdkhome/myxiaohao").size() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return !vc->dataSource().empty() && !vc->dataSource()[0].isShow; }))
      << "every row folded after the reload";

  // A refused add shows the server's msg behind a fixed 小号, while a refused rename below shows the
  // server's b unchanged.
  server().reply("login/addxiaohao", {{"code", 0}, {"msg", "已达上限"}});
  nameDialog(*vc, -1, "abc");
  ASSERT_TRUE(waitUntil([&] { return !toasts().empty() && toasts().back() == "小号已达上限"; }));

  server().reply("Sdkhome/editxiaohao", {{"a", 0}, {"b", "昵称重复"}});
  nameDialog(*vc, 1, "新名");
  ASSERT_TRUE(waitUntil([&] { return toasts().back() == "昵称重复"; }));
  EXPECT_EQ(server().lastRequest("Sdkhome/editxiaohao")["params"],
            JMJson({{"username", "ann"}, {"gid", "g7"}, {"appid", "a5"}, {"xiaohao", "ann-1"}, {"nickname", "新名"}}));

  EXPECT_TRUE(click("logoutBtn"));
  EXPECT_EQ(logouts, 1);
  // The button must also cope with no callback set.
  vc->logoutBlock = nullptr;
  EXPECT_TRUE(click("logoutBtn"));
}

// The list asked for as the screen opens answers late, after an add and the
// list that follows it: the older list must not hide the added row.
TEST_F(BXSuSubNameVCTest, AListThatAnswersAfterANewerOneIsDropped) {
  server().replyLate("Sdkhome/myxiaohao", list(2), 3);
  auto vc = std::make_shared<BXSuSubNameVC>();
  showInNavigation(vc);
  // The first request has to be on its way before the reply is swapped, so that it keeps the late
  // two-row list and the reload gets three rows.
  ASSERT_TRUE(waitForRequest("Sdkhome/myxiaohao"));
  server().reply("Sdkhome/myxiaohao", list(3));
  server().reply("login/addxiaohao", {{"code", 1}});
  nameDialog(*vc, -1, "小号2");
  ASSERT_TRUE(waitUntil([&] { return vc->dataSource().size() == 3; }));
  // Lets the late reply arrive; without this the count of 3 would prove nothing about dropping it.
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests("Sdkhome/myxiaohao").size(), 2u);
  EXPECT_EQ(vc->dataSource().size(), 3u) << "the late two-row list was dropped";
}

} // namespace
} // namespace zelo::test
