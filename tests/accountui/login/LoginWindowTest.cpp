// The login window against the loopback account server: automatic login,
// the whole success chain, failures and the card switching.
#include "BXBusyIndicator.h"
#include "UINavigationController.h"
#include "JMWebLinks.h"
#include "LoginFixture.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace zelo::test {
namespace {

using LoginWindowTest = LoginFixture;

// Two sub-accounts for the chooser. The second has lasttime 1, which makes its row show the lastL
// label; username, sign and login_time are what the success callback passes on when a row is
// chosen.
const JMJson kSubAccounts = {{"data",
                              {{{"nickname", "小号一"}, {"username", "sub1"}, {"sign", "s1"}, {"login_time", "111"}, {"lasttime", 0}},
                               {{"nickname", "小号二"}, {"username", "sub2"}, {"sign", "s2"}, {"login_time", "222"}, {"lasttime", 1}}}},
                             {"headimage", ""}};

TEST_F(LoginWindowTest, OpensAboveTheGameWithThePhoneCardFirst) {
  BXLoginVC& vc = open();
  ASSERT_TRUE(vc.keyWindow());
  EXPECT_EQ(vc.keyWindow()->windowLevel(), BXLoginVC::kWindowLevel);
  EXPECT_EQ(host().topWindow().rootViewController(), static_cast<UIViewController*>(vc.navigationController()));
  EXPECT_TRUE(vc.navigationController()->isNavigationBarHidden());
  // The window's background is half transparent; the tolerance allows for rounding in the stored
  // colour.
  EXPECT_NEAR(vc.keyWindow()->view().backgroundColor().alpha, 0.5, 0.01);
  // The origin is half of what the panel leaves free: a screen of 800 by 600 would put it at 250,
  // 140.
  EXPECT_EQ(vc.loginView().frame(), CGRectMake((width() - 300) / 2.0, (height() - 320) / 2.0, 300, 320))
      << "dropped into place, centred";
  EXPECT_EQ(vc.nowBtn().tag(), 10);
  // The name comes from the reply the fixture sets before the window is made, and it arrives
  // asynchronously, so it has to be waited for.
  EXPECT_TRUE(waitUntil([&] { return UITextField(in(vc.randomView(), "nameF").widget()).text() == "bx123456"; }))
      << "the one-tap card shows the proposed name";
  EXPECT_FALSE(requested("login/dologin")) << "no login without a stored login";
  screenshot("BXLoginVC");
}

TEST_F(LoginWindowTest, OpeningItAgainTakesTheEarlierWindowAway) {
  open();
  // The fixture lets go of the first controller only when the second open has returned its own, so
  // the earlier window is still held while the later one is being made.
  UIWindow* later = open().keyWindow();
  ASSERT_TRUE(later);
  std::vector<UIWindow*> shown = host().windows();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), later), 1);
  // The count above proves that the later window is there; this one proves that no other window is
  // left on the login level.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](UIWindow* w) { return w->windowLevel() == BXLoginVC::kWindowLevel; }), 1);
}

// Automatic login is decided while the window opens, so the style, the user name and the token
// have to be in the session before open. Here style 1 with a token starts it, while the opt-out
// flag or style 2 prevents it.
TEST_F(LoginWindowTest, AutomaticLoginUsesTheKeptToken) {
  session().setLoginStyle(1);
  session().setUserName(std::string("player1"));
  session().setLoginToken(std::string("tk1"));
  server().reply("Login/auto_login", {{"z", 0}, {"x", "请重新登录"}});
  open();
  ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
  EXPECT_EQ(server().lastRequest("Login/auto_login")["params"]["tk"], "tk1");
  EXPECT_EQ(failures[0].first, "请重新登录");
  EXPECT_TRUE(login().keyWindow()) << "a failed login leaves the window open";

  // The first part's failure and request are wiped, or the checks below would find the old request
  // in the log.
  failures.clear();
  server().clearLog();
  session().setIsNotAutoLogin(true);
  open();
  advance(0.1);
  EXPECT_FALSE(requested("Login/auto_login"));
  // With the flag off again, the style is the one thing left that can hold the login back.
  session().setIsNotAutoLogin(false);
  session().setLoginStyle(2);
  open();
  advance(0.1);
  EXPECT_FALSE(requested("Login/auto_login")) << "style 2 starts nothing";
}

// Walks the whole chain: login, real-name panel after one second, notice, sub-account chooser,
// choice, callback, fade-out. Each step begins when the one before ends, so the replies are all
// set up front, and the waits follow the order in which the steps run.
TEST_F(LoginWindowTest, PasswordLoginRunsRealNameNoticeAndSubAccountToTheCallback) {
  server().reply("login/dologin", {{"z", 1}, {"b", "player1"}, {"c", "echo"}, {"d", "mainsign"}, {"sid", "sid1"},
                                   {"rz", 1}, {"isck", "0"}, {"frz", 0}, {"nrz", "0"}, {"tk", "tk2"}});
  server().reply("login/idcheck", {{"z", 1}, {"b", "认证成功"}, {"frz", 0}, {"nrz", "2"}, {"lmit", "90"}});
  server().reply("Sdkmsg/getmsg", {{"code", 1}, {"data", {{"content", "停服维护公告"}, {"status", "0"}, {"id", 7}}}});
  server().reply("login/xiaohao", kSubAccounts);
  server().reply("Index/adddllog", {{"a", 1}, {"b", "ok"}});
  BXLoginVC& vc = open();
  BXPwdLoginView& card = vc.pwdView();
  fill(card, "nameF", "player1");
  fill(card, "pwdF", "secret1");
  tap(card, "loginBtn");
  EXPECT_TRUE(BXBusyIndicator::HUDForView(vc.loginView()));
  // The login data is filled in when the reply is handled, so the session can be read from here
  // on. The token is kept for the next automatic login in place of the password.
  ASSERT_TRUE(waitUntil([&] { return vc.loginData().has_value(); }));
  EXPECT_EQ(session().userName(), "player1");
  EXPECT_EQ(session().loginStyle(), 1u);
  EXPECT_FALSE(session().passWord()) << "no password kept";
  EXPECT_EQ(session().loginToken(), "tk2");
  // Together with the 0.1 s below this makes exactly one second: the panel may come neither
  // earlier nor later.
  advance(0.9);
  EXPECT_FALSE(gtk_widget_get_parent(vc.rzView().view().widget())) << "the real-name panel waits 1 s";
  advance(0.1);
  ASSERT_EQ(UIView(gtk_widget_get_parent(vc.rzView().view().widget())), vc.loginView());
  EXPECT_FALSE(in(vc.rzView(), "closeBtn").isHidden()) << "not mandatory: the close button shows";
  EXPECT_EQ(vc.rzView().rzBtnLeft(), 157.5);
  screenshot("BXLoginRzView");
  // The box link leaves the program only as https on the account server's host.
  std::vector<std::string> opened;
  // The opener is global and holds a reference to the local vector, so it has to be reset before
  // the test ends.
  JMWebLinks::setOpener([&](const std::string& uri) { opened.push_back(uri); });
  for (const char* url : {"https://127.0.0.1/box", "https://elsewhere.example/box", "http://127.0.0.1/box"}) {
    // The address is read at the tap, so one panel can try all three. The second has the wrong
    // host and the third the wrong scheme, which leaves the first.
    session().iosWapBoxUrl = url;
    tap(vc.rzView(), "receiveBtn");
  }
  JMWebLinks::setOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://127.0.0.1/box"});
  fill(vc.rzView(), "nameF", "张三");
  fill(vc.rzView(), "codeF", "110101199001011234");
  tap(vc.rzView(), "rzBtn");
  ASSERT_TRUE(waitUntil([&] { return vc.notice() != nullptr; }));
  EXPECT_EQ(session().isRz(), "2");
  EXPECT_EQ(vc.notice()->content(), "停服维护公告");
  EXPECT_EQ(session().noticeId(), "7");
  // The login panel is hidden while the notice is up and comes back for the chooser once the
  // notice is closed.
  EXPECT_TRUE(vc.loginView().isHidden());
  EXPECT_FALSE(BXBusyIndicator::HUDForView(vc.loginView()));
  screenshot("BXNoticeVC");
  vc.notice()->doCloseBtnClick();
  ASSERT_TRUE(waitUntil([&] { return vc.subNameView().tableView().numberOfRows() == 2; }));
  EXPECT_FALSE(vc.loginView().isHidden());
  EXPECT_EQ(UILabel(in(vc.subNameView(), "nameL").widget()).text(), "player1");
  EXPECT_TRUE(vc.subNameView().tableView().cellAtRow(0).viewWithId("lastL").isHidden());
  EXPECT_FALSE(vc.subNameView().tableView().cellAtRow(1).viewWithId("lastL").isHidden());
  screenshot("BXSubView");
  // A player's click on the second row.
  ASSERT_TRUE(pointerClick(vc.subNameView().tableView().cellAtRow(1), 100, 20));
  ASSERT_TRUE(waitForRequest("Index/adddllog"));
  JMJson choice = server().lastRequest("Index/adddllog")["params"];
  EXPECT_EQ(choice["xh"], "sub2");
  EXPECT_EQ(choice["username"], "player1");
  // The chosen name is stored when the server has accepted the choice; the callback and the
  // fade-out are timed from there.
  ASSERT_TRUE(waitUntil([&] { return session().subUserName() == "sub2"; }));
  advance(0.35);
  // The first three values are those of the second row. The last is the "2" from the real-name
  // reply, which has replaced the "0" of the login reply.
  EXPECT_EQ(success, (std::vector<std::string>{"222", "sub2", "s2", "2"}))
      << "the sub-account's values and the new real-name status";
  EXPECT_TRUE(login().keyWindow()) << "the window fades out first";
  advance(0.35);
  EXPECT_FALSE(login().keyWindow());
  // Level 0 on top means that the login window is gone from the host and the one beneath shows
  // again.
  EXPECT_EQ(host().topWindow().windowLevel(), 0);
}

TEST_F(LoginWindowTest, NoticeShowsOncePerIdUnlessAlwaysAndNeverWhenEmpty) {
  struct Case {
    JMJson data;
    bool shown;
  };
  // The order matters, as each case meets the id left by the one before. 5 is shown and stored,
  // "5" as text counts as the same id, and status 1 shows it regardless. The null content is
  // skipped despite status 1 without storing 6, so the last case with id 6 still shows.
  const std::vector<Case> cases = {
      {{{"content", "a"}, {"status", "0"}, {"id", 5}}, true},
      {{{"content", "a"}, {"status", "0"}, {"id", "5"}}, false},
      {{{"content", "a"}, {"status", "1"}, {"id", 5}}, true},
      {{{"content", nullptr}, {"status", "1"}, {"id", 6}}, false},
      {{{"content", "b"}, {"status", "0"}, {"id", 6}}, true},
  };
  server().reply("login/xiaohao", kSubAccounts);
  BXLoginVC& vc = open();
  for (const Case& c : cases) {
    server().reply("Sdkmsg/getmsg", {{"code", 1}, {"data", c.data}});
    // Closing a notice asks for the sub-accounts, so a request left in the log from an earlier
    // case would end the wait below at once.
    server().clearLog();
    vc.ShowOrHideNotice();
    // There are two ways on: a notice appears, or it is passed over and the chooser asks for its
    // list.
    ASSERT_TRUE(waitUntil([&] { return vc.notice() != nullptr || requested("login/xiaohao"); })) << c.data.dump();
    EXPECT_EQ(vc.notice() != nullptr, c.shown) << c.data.dump();
    if (vc.notice()) vc.notice()->doCloseBtnClick();
  }
  EXPECT_EQ(session().noticeId(), "6") << "an empty notice does not replace the stored id";
}

// (A second tap on a row while the choice is on its way sends nothing.)
TEST_F(LoginWindowTest, RefusedSubAccountChoiceShowsTheAlertAndReturnsToTheCards) {
  server().reply("login/xiaohao", kSubAccounts);
  // The delay keeps the first choice on its way while the second row is selected.
  server().replyLate("Index/adddllog", {{"a", 0}, {"b", "小号已封禁"}}, 0.3);
  BXLoginVC& vc = open();
  // Enters the chain at the chooser, so neither a login nor a notice is needed.
  vc.goToSuNameVC();
  ASSERT_TRUE(waitUntil([&] { return vc.subNameView().tableView().numberOfRows() == 2; }));
  vc.subNameView().tableView().selectRow(0);
  vc.subNameView().tableView().selectRow(1);
  ASSERT_TRUE(waitUntil([&] { return bool(find("BXAlertView")); }));
  EXPECT_EQ(requestCount("Index/adddllog"), 1u);
  EXPECT_EQ(text("message"), "小号已封禁");
  screenshot("BXSubViewRefused");
  ASSERT_TRUE(click("确定"));
  EXPECT_FALSE(find("BXAlertView"));
  // Confirming the alert takes the chooser away, and a refused choice never reaches the success
  // callback.
  EXPECT_FALSE(gtk_widget_get_parent(vc.subNameView().view().widget()));
  EXPECT_TRUE(success.empty());
}

TEST_F(LoginWindowTest, AddingASubAccountChecksTheNameLength) {
  server().reply("login/xiaohao", kSubAccounts);
  server().reply("login/addxiaohao", {{"code", 1}, {"data", {{{"nickname", "新号"}, {"username", "sub3"}}}}});
  BXLoginVC& vc = open();
  vc.goToSuNameVC();
  // The list's own request is in flight beside the add request: its reply,
  // coming later, would put the two rows back over the added one.
  ASSERT_TRUE(waitUntil([&] { return vc.subNameView().tableView().numberOfRows() == 2; }));
  // Nine characters are one too many and an empty name is too short; both end at the toast without
  // a request.
  for (const std::string& name : {std::string("123456789"), std::string()}) {
    tap(vc.subNameView(), "addBtn");
    ASSERT_TRUE(type("alertField", name));
    ASSERT_TRUE(click("确认"));
    EXPECT_EQ(toasts(vc.subNameView().view()).back(), "请输入有效字符") << name;
  }
  EXPECT_FALSE(requested("login/addxiaohao"));
  tap(vc.subNameView(), "addBtn");
  // Eight Chinese characters are the longest accepted name. They take 24 bytes in UTF-8, so the
  // limit counts characters and not bytes.
  type("alertField", "一二三四五六七八");
  click("确认");
  // The reply's list replaces the two rows shown before, which is why one row is left and not
  // three.
  ASSERT_TRUE(waitUntil([&] { return vc.subNameView().tableView().numberOfRows() == 1; }));
  EXPECT_EQ(server().lastRequest("login/addxiaohao")["params"]["x"], "一二三四五六七八");
}

// The chooser's own list answers late, after an add whose reply carried the
// new list: the older list must not put its rows back over the added one.
TEST_F(LoginWindowTest, AnAddedSubAccountStaysWhenTheOpeningListAnswersLater) {
  server().replyLate("login/xiaohao", kSubAccounts, 3);
  server().reply("login/addxiaohao", {{"code", 1}, {"data", {{{"nickname", "新号"}, {"username", "sub3"}}}}});
  BXLoginVC& vc = open();
  vc.goToSuNameVC();
  // The opening list has to be on its way before the add is sent, or it would not be the older of
  // the two.
  ASSERT_TRUE(waitForRequest("login/xiaohao"));
  tap(vc.subNameView(), "addBtn");
  ASSERT_TRUE(type("alertField", "新号"));
  ASSERT_TRUE(click("确认"));
  ASSERT_TRUE(waitUntil([&] { return vc.subNameView().tableView().numberOfRows() == 1; }));
  // The late list has arrived once nothing is in flight; checking the rows before that would prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return harness().platform().requestsInFlight() == 0; }));
  ASSERT_EQ(vc.subNameView().dataSource().size(), 1u) << "the late two-row list was dropped";
  EXPECT_EQ(vc.subNameView().dataSource()[0].username, "sub3");
}

TEST_F(LoginWindowTest, RegistrationFailureReportsMinusEight) {
  server().reply("login/register", {{"z", 0}, {"d", "用户名已存在"}});
  BXLoginVC& vc = open();
  BXRandomLoginView& card = vc.randomView();
  fill(card, "nameF", "newplayer");
  fill(card, "pwdF", "abc123");
  tap(card, "loginBtn");
  ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
  EXPECT_EQ(failures[0].first, "用户名已存在");
  // The callback gets the code as the text "-8", not as a number.
  EXPECT_EQ(failures[0].second, "-8");
  // Comparing the whole list also shows that the message appears just once.
  EXPECT_EQ(toasts(vc.loginView()), (std::vector<std::string>{"用户名已存在"}));
  EXPECT_FALSE(BXBusyIndicator::HUDForView(vc.loginView()));
}

TEST_F(LoginWindowTest, RegistrationSavesThePictureOnlyWhenAskedAndPrivately) {
  server().reply("login/register", {{"z", 1}, {"b", "newplayer"}});
  // The login after the registration is refused so that the chain stops there and the same card
  // can register a second time below.
  server().reply("login/dologin", {{"z", 0}, {"x", "稍后再试"}});
  BXLoginVC& vc = open();
  fill(vc.randomView(), "nameF", "newplayer");
  fill(vc.randomView(), "pwdF", "abc123");
  tap(vc.randomView(), "loginBtn");
  ASSERT_TRUE(waitUntil([&] { return bool(find("BXAlertView")); }));
  EXPECT_NE(text("message").find("newplayer"), std::string::npos);
  screenshot("BXRegisterCredentials");
  click("保存截图");
  EXPECT_EQ(toasts(vc.view()), (std::vector<std::string>{"注册成功，已截图"}));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(BXLoginVC::screenshotDir())) files.push_back(entry.path());
  // Exactly one file is expected, so one press saves one picture.
  ASSERT_EQ(files.size(), 1u);
  struct stat info {};
  ASSERT_EQ(stat(files[0].c_str(), &info), 0);
  // The mask drops the file type bits. What is left lets the owner alone read and write the
  // picture, which shows the new account.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_GT(info.st_size, 100);
  // After saving, the login waits one second: nothing is sent after 0.9 s, and the request follows
  // after 0.1 s more.
  advance(0.9);
  EXPECT_FALSE(requested("login/dologin"));
  advance(0.1);
  ASSERT_TRUE(waitForRequest("login/dologin"));
  EXPECT_EQ(server().lastRequest("login/dologin")["params"]["z"], "newplayer");

  // A login runs until its answer: the next tap waits for this one's.
  ASSERT_TRUE(waitUntil([&] { return !BXBusyIndicator::HUDForView(vc.loginView()); }));
  // The log still holds the first round's login request, which would satisfy the last wait before
  // the new one is sent.
  server().clearLog();
  tap(vc.randomView(), "loginBtn");
  ASSERT_TRUE(waitUntil([&] { return bool(find("BXAlertView")); }));
  click("不保存");
  ASSERT_TRUE(waitForRequest("login/dologin")) << "declined: the login starts at once";
}

TEST_F(LoginWindowTest, TypeButtonsAndSwipesSwitchCards) {
  BXLoginVC& vc = open();
  UIButton third(vc.loginView().viewWithTag(12).widget());
  // Each card is 300 wide, so an offset of 600 is page 600 / 300 = 2, whose button has tag 10 + 2
  // = 12. A finished swipe has to update the selected button and the indicator as a click does.
  vc.scrollViewDidEndDecelerating(600);
  EXPECT_EQ(vc.nowBtn(), third);
  EXPECT_TRUE(third.isSelected());
  EXPECT_EQ(vc.indicator().centerX(), third.centerX());
  UIButton first(vc.loginView().viewWithTag(10).widget());
  EXPECT_FALSE(first.isSelected());
  ASSERT_TRUE(click("twoBtn"));
  // The second card begins at 1 * 300, and the offset holds its target right after the click, with
  // no time passing.
  EXPECT_EQ(vc.contentOffsetX(), 300);
  EXPECT_EQ(vc.nowBtn().tag(), 11);
  double offset = vc.contentOffsetX();
  click("twoBtn");
  EXPECT_EQ(vc.contentOffsetX(), offset) << "the selected button does nothing";
  screenshot("BXPwdLoginView");
}

} // namespace
} // namespace zelo::test
