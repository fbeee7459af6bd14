// The cards' checks, the SMS count-down and the password reset panel.
#include "BXSuRzView.h"
#include "LoginFixture.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using LoginCardsTest = LoginFixture;

// One attempt at a card: the pairs give an outlet id and the text filled into it, and agreed is
// applied just where the card has an agreement button.
struct Check {
  std::vector<std::pair<std::string, std::string>> fields;
  bool agreed;
  std::string toast; // empty: the login starts
};

// Where a row breaks two rules at once, the toast tells which is checked first: the first phone
// row has a ten-digit number and no agreement, and the agreement toast is expected. Ten and twelve
// digits are refused, eleven pass, and the code is looked at after the number.
TEST_F(LoginCardsTest, CardsCheckTheirFieldsInOrder) {
  BXLoginVC& vc = open();
  std::vector<std::string> started;
  // The three cards get copies of one recorder over the same vector, so started tells that a login
  // began, whichever card was tapped. It has to be emptied before each tap for the count of one to
  // mean anything.
  vc.phoneView().loginBlock = [&](const std::string& a, const std::string& b) { started.push_back(a + "/" + b); };
  vc.pwdView().loginBlock = vc.phoneView().loginBlock;
  vc.randomView().loginBlock = vc.phoneView().loginBlock;
  struct Card {
    BXLoginPanel* panel;
    std::vector<Check> checks;
  };
  // Six is the shortest accepted name on both name cards: "abcde" is refused and "abcdef" passes.
  // The password card wants just a non-empty password, so "x" will do, while the random card wants
  // six characters there too.
  const std::vector<Card> cards = {
      {&vc.phoneView(),
       {{{{"phoneF", "1380000000"}, {"codeF", "1"}}, false, "请确认用户协议"},
        {{{"phoneF", "1380000000"}, {"codeF", "1"}}, true, "请检查手机号"},
        {{{"phoneF", "138000000001"}, {"codeF", "1"}}, true, "请检查手机号"},
        {{{"phoneF", "13800000000"}, {"codeF", ""}}, true, "输入验证码"},
        {{{"phoneF", "13800000000"}, {"codeF", "1234"}}, true, ""}}},
      {&vc.pwdView(),
       {{{{"nameF", "abcde"}, {"pwdF", "x"}}, true, "用户名不少于6位"},
        {{{"nameF", "abcdef"}, {"pwdF", ""}}, true, "请输入密码"},
        {{{"nameF", "abcdef"}, {"pwdF", "x"}}, true, ""}}},
      {&vc.randomView(),
       {{{{"nameF", "abcdef"}, {"pwdF", "abcdef"}}, false, "请确认用户协议"},
        {{{"nameF", "abcde"}, {"pwdF", "abcdef"}}, true, "用户名不少于6位"},
        {{{"nameF", "abcdef"}, {"pwdF", "abcde"}}, true, "密码不能少于6位"},
        {{{"nameF", "六个中文字符"}, {"pwdF", "abcdef"}}, true, ""}}},
  };
  for (const Card& card : cards) {
    for (const Check& check : card.checks) {
      for (const auto& [id, value] : check.fields) fill(*card.panel, id, value);
      // The guard lets a card without an agreement button through, where agreed has no effect; no
      // row of the password card sets it to false.
      UIButton agreement(in(*card.panel, "protocolBtn").widget());
      if (agreement) agreement.setSelected(check.agreed);
      started.clear();
      tap(*card.panel, "loginBtn");
      std::vector<std::string> shown = toasts(card.panel->view());
      // The newest toast is the last one. A card without toasts gives an empty list, on which
      // back() would be undefined.
      std::string last = shown.empty() ? "" : shown.back();
      if (check.toast.empty()) {
        EXPECT_EQ(started.size(), 1u) << check.fields[0].second;
      } else {
        EXPECT_TRUE(started.empty()) << check.toast;
        EXPECT_EQ(last, check.toast);
      }
      // Three seconds between attempts keep the toast of one row apart from that of the next.
      advance(3);
    }
  }
}

// Tab, as the window's key binding moves the focus, goes from each card's
// field to the next one of that card, so typing after it lands there; the
// screen's key catcher above the fields never takes the focus from them.
TEST_F(LoginCardsTest, TabGoesFromFieldToFieldOfTheShownCard) {
  BXLoginVC& vc = open();
  // The tag finds the button that brings the card up; from and to are the outlet ids of two
  // neighbouring fields on it.
  struct Card {
    int tag;
    BXLoginPanel* panel;
    const char* from;
    const char* to;
  };
  const Card cards[] = {{10, &vc.phoneView(), "phoneF", "codeF"},
                        {11, &vc.pwdView(), "nameF", "pwdF"},
                        {12, &vc.randomView(), "nameF", "pwdF"}};
  for (const Card& card : cards) {
    SCOPED_TRACE(card.to);
    // The card has to be the shown one before its field can take the focus. Tag 10 is already
    // selected after opening, so the first round starts on the card that is there.
    vc.doTypeBtnClick(UIButton(vc.loginView().viewWithTag(card.tag).widget()));
    advance(0.6);
    GtkWidget* from = in(*card.panel, card.from).widget();
    gtk_widget_grab_focus(from);
    GtkWidget* window = gtk_widget_get_toplevel(from);
    // gtk_widget_get_toplevel gives the topmost ancestor even when that is no window, so this has
    // to hold before the casts below.
    ASSERT_TRUE(GTK_IS_WINDOW(window));
    // This is the signal GTK's own Tab binding emits on a window, so the focus moves as for the
    // key without a key event being made.
    g_signal_emit_by_name(window, "move-focus", GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), in(*card.panel, card.to).widget());
    g_signal_emit_by_name(window, "move-focus", GTK_DIR_TAB_BACKWARD);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), from);
  }
}

// Follows the code button through a refused number, a full count and a refused request. The count
// runs on the fixture's clock, so thirty seconds pass in thirty steps of advance.
TEST_F(LoginCardsTest, SmsCodeCountsDownThirtySeconds) {
  server().reply("Sdkhome/yzm", {{"a", 1}, {"b", "ok"}});
  BXLoginVC& vc = open();
  BXPhoneLoginView& card = vc.phoneView();
  fill(card, "phoneF", "1380000000");
  tap(card, "codeBtn");
  EXPECT_EQ(toasts(card.view()).back(), "请检查手机号");
  // The number is checked before anything is sent, so ten digits end at the toast.
  EXPECT_FALSE(requested("Sdkhome/yzm"));
  // Taking the agreement back shows that the code button, unlike the card's login button, does not
  // ask for it.
  UIButton(in(card, "protocolBtn").widget()).setSelected(false);
  fill(card, "phoneF", "13800000000");
  tap(card, "codeBtn");
  ASSERT_TRUE(waitUntil([&] { return card.codeButton().isCounting(); })) << "no agreement needed for the code";
  EXPECT_EQ(server().lastRequest("Sdkhome/yzm")["params"]["sj"], "13800000000");
  UIButton button = card.codeButton().button();
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(button.currentTitle(), "剩余30秒");
  std::vector<std::string> titles;
  // Entry i is the title after i + 1 seconds: index 0 reads 29, index 28 reads 1, and index 29 is
  // the title offered once the count has run out.
  for (int i = 0; i < 30; ++i) {
    advance(1);
    titles.push_back(UIButton(button).title(UIControlState::Normal));
  }
  EXPECT_EQ(titles.front(), "剩余29秒");
  EXPECT_EQ(titles[28], "剩余1秒");
  EXPECT_EQ(titles.back(), "重新获取");
  EXPECT_TRUE(button.isEnabled());

  // A refused request starts no new count. The title goes from the one left by the finished count
  // back to the initial one, and that change is how the test knows the reply was handled.
  server().reply("Sdkhome/yzm", {{"a", 0}, {"b", "发送太频繁"}});
  tap(card, "codeBtn");
  ASSERT_TRUE(waitUntil([&] { return button.title(UIControlState::Normal) == "获取验证码"; }));
  EXPECT_EQ(toasts(card.view()).back(), "发送太频繁");
  EXPECT_TRUE(button.isEnabled());
}

// The reset card's controls that send, tapped twice (and the commit also
// by Enter in the last field) while the reply takes half a second: one
// request each, and the control takes taps again once the reply came.
TEST_F(LoginCardsTest, TheResetCardsControlsSendOncePerTap) {
  BXLoginVC& vc = open();
  // The reset card is opened from the password card, which also owns it.
  vc.pwdView().forgetPwd();
  BXSuForgetView& reset = vc.pwdView().forgetView();
  fill(reset, "numF", "13800000000");
  fill(reset, "pwdF", "abcdef");
  fill(reset, "codeF", "1234");
  // Both replies are refusals on purpose: an accepted commit would close the card, and its button
  // could no longer be checked afterwards.
  const struct {
    const char* button;
    const char* path;
    const char* refusal;
  } controls[] = {{"codeBtn", "Sdkhome/yzm", "发送太频繁"}, {"commitBtn", "Sdkhome/forgetpassword", "验证码错误"}};
  for (const auto& control : controls) {
    // The delay keeps the first request unanswered while the second tap arrives; with an instant
    // reply the control could already be free again, and two requests would be right.
    server().replyLate(control.path, {{"a", 0}, {"b", control.refusal}}, 0.5);
    tap(reset, control.button);
    tap(reset, control.button);
    // GtkEntry emits activate for Enter, so this is a third try at the commit while the first is
    // still running.
    if (std::string(control.button) == "commitBtn") g_signal_emit_by_name(in(reset, "codeF").widget(), "activate");
    ASSERT_TRUE(waitUntil([&] {
      std::vector<std::string> shown = toasts(reset.view());
      return !shown.empty() && shown.back() == control.refusal;
    })) << control.button;
    EXPECT_EQ(requestCount(control.path), 1u) << control.button;
    EXPECT_TRUE(gtk_widget_is_sensitive(in(reset, control.button).widget())) << control.button;
  }
}

// Whether the card is up is read from its parent widget: closing takes it out of the login view,
// but the card object and its fields live on.
TEST_F(LoginCardsTest, ResetClosesHalfASecondAfterAcceptance) {
  BXLoginVC& vc = open();
  vc.pwdView().forgetPwd();
  BXSuForgetView& reset = vc.pwdView().forgetView();
  ASSERT_EQ(UIView(gtk_widget_get_parent(reset.view().widget())), vc.loginView());
  screenshot("BXSuForgetView");
  // The same ten-digit number is refused by the commit button and accepted by the code button, so
  // the number rule belongs to the commit alone.
  fill(reset, "numF", "1380000000");
  fill(reset, "pwdF", "abcdef");
  fill(reset, "codeF", "1234");
  tap(reset, "commitBtn");
  EXPECT_EQ(toasts(reset.view()).back(), "请输入正确的手机号");
  server().reply("Sdkhome/yzm", {{"a", 1}});
  tap(reset, "codeBtn");
  ASSERT_TRUE(waitForRequest("Sdkhome/yzm")) << "the code request is sent for any number";
  EXPECT_EQ(server().lastRequest("Sdkhome/yzm")["params"]["sj"], "1380000000");

  fill(reset, "numF", "13800000000");
  server().reply("Sdkhome/forgetpassword", {{"a", 0}, {"b", "验证码错误"}});
  tap(reset, "commitBtn");
  ASSERT_TRUE(waitUntil([&] { return !toasts(reset.view()).empty() && toasts(reset.view()).back() == "验证码错误"; }));
  // One second is twice the closing delay, so a close wrongly started by the refusal would have
  // happened by now.
  advance(1);
  EXPECT_TRUE(gtk_widget_get_parent(reset.view().widget())) << "refused: stays open";

  server().reply("Sdkhome/forgetpassword", {{"a", 1}, {"b", "修改成功"}});
  tap(reset, "commitBtn");
  ASSERT_TRUE(waitUntil([&] { return toasts(reset.view()).back() == "修改成功"; }));
  JMJson body = sent("Sdkhome/forgetpassword");
  EXPECT_EQ(body["phone"], "13800000000");
  EXPECT_EQ(body["password"], "abcdef");
  // The card is still up after 0.4 s and gone after 0.4 + 0.1 = 0.5 s, which pins the delay from
  // both sides.
  advance(0.4);
  EXPECT_TRUE(gtk_widget_get_parent(reset.view().widget()));
  advance(0.1);
  EXPECT_FALSE(gtk_widget_get_parent(reset.view().widget()));
  EXPECT_EQ(UITextField(in(reset, "numF").widget()).text(), "") << "cleared on close";
}

TEST_F(LoginCardsTest, MandatoryRealNameHasNoCloseAndClosingContinuesTheChain) {
  BXLoginVC& vc = open();
  LoginResult mandatory;
  mandatory.isMustRZ = true;
  // The panel takes its layout from the login data, so it can be tested without a login having
  // run. With the close button hidden the commit button starts at 15; beside a visible one it
  // starts at 157.5.
  vc.rzView().setLoginData(mandatory);
  EXPECT_TRUE(in(vc.rzView(), "closeBtn").isHidden());
  EXPECT_EQ(vc.rzView().rzBtnLeft(), 15);
  tap(vc.rzView(), "rzBtn");
  EXPECT_EQ(toasts(vc.rzView().view()).back(), "请输入姓名");
  fill(vc.rzView(), "nameF", "张三");
  tap(vc.rzView(), "rzBtn");
  EXPECT_EQ(toasts(vc.rzView().view()).back(), "请输入身份证号");

  // A default result does not demand the real name, and setting it on the same panel brings the
  // close button back.
  LoginResult optional;
  vc.rzView().setLoginData(optional);
  EXPECT_FALSE(in(vc.rzView(), "closeBtn").isHidden());
  // Code 0 means there is no notice to show, so the chain goes straight on to the chooser, whose
  // empty list is reported with the server's msg as a toast.
  server().reply("Sdkmsg/getmsg", {{"code", 0}});
  server().reply("login/xiaohao", {{"data", JMJson::array()}, {"msg", "暂无小号"}});
  vc.loginView().addSubview(vc.rzView().view());
  tap(vc.rzView(), "closeBtn");
  ASSERT_TRUE(waitForRequest("login/xiaohao")) << "closing goes on to the notice and the chooser";
  ASSERT_TRUE(waitUntil([&] {
    auto shown = toasts(vc.subNameView().view());
    return !shown.empty() && shown.back() == "暂无小号";
  }));
}

} // namespace
} // namespace zelo::test

namespace zelo::test {
namespace {

// Panels made on their own, with no login window opened. The fixture still provides the account
// server and puts the quick login opener back after a test has replaced it.
class PanelTest : public LoginFixture {};

TEST_F(PanelTest, RealNameOnACoverCallsItsBlockOnceOnlyOnCommit) {
  // The commit copies this reply into the panel's login data: frz 1 turns isMustRZ on, and nrz "3"
  // becomes rzStatus and the session's real-name status.
  server().reply("login/idcheck", {{"z", 1}, {"b", "ok"}, {"frz", 1}, {"nrz", "3"}, {"lmit", "60"}});
  auto panel = std::make_shared<BXSuRzView>();
  EXPECT_TRUE(panel->outlet("closeBtn").isHidden());
  EXPECT_TRUE(panel->outlet("detailBtn").isHidden());
  UIView cover = UIView::create({0, 0, static_cast<double>(width()), static_cast<double>(height())});
  rootView().addSubview(cover);
  // The panel takes the cover off its parent when it closes. This reference keeps the widget valid
  // for the parent query afterwards and is given back right after it.
  g_object_ref(cover.widget());
  cover.addSubview(panel->view());
  panel->isShowCover = true;
  panel->cover = cover;
  panel->setLoginData(LoginResult{});
  int calls = 0;
  panel->rzBlock = [&calls] { ++calls; };
  fill(*panel, "nameF", "李四");
  fill(*panel, "codeF", "1101");
  tap(*panel, "rzBtn");
  ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
  // One more second gives a second call of the block time to show up before the count is compared.
  advance(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(gtk_widget_get_parent(cover.widget())) << "the cover goes with the panel";
  g_object_unref(cover.widget());
  EXPECT_EQ(panel->loginData()->rzStatus, "3");
  EXPECT_TRUE(panel->loginData()->isMustRZ);
  EXPECT_EQ(session().isRz(), "3");
  EXPECT_EQ(UITextField(panel->outlet("nameF").widget()).text(), "");

  // The panel is used again on a fresh cover with its block still set, so the unchanged count
  // shows that closing leaves the block alone.
  UIView again = UIView::create({0, 0, 100, 100});
  rootView().addSubview(again);
  again.addSubview(panel->view());
  panel->cover = again;
  panel->doClose();
  EXPECT_EQ(calls, 1) << "closing on a cover calls nothing";
}

TEST_F(PanelTest, QuickLoginOpensTheBoxOrItsDownloadPage) {
  std::vector<std::string> opened;
  bool boxInstalled = false;
  // The opener is shared by all quick login cards and returns whether the address could be opened.
  // Here https always opens, and the box's own scheme does so just when boxInstalled is true.
  BXQuickLoginView::opener() = [&](const std::string& url) {
    opened.push_back(url);
    return boxInstalled || url.rfind("https://", 0) == 0;
  };
  BXQuickLoginView card;
  card.doBtnClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"korvanetBox://quickLogin&g7"})) << "no download host set";
  // The card already exists at this point, so the host is read at each click and not when the card
  // is made. Its closing slash is not doubled in the address that follows.
  setBundleSetting("BEXORA_BOX_HOST", "https://box.example/");
  opened.clear();
  card.doBtnClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"korvanetBox://quickLogin&g7", "https://box.example/cdcloud/welcome/box?ag=c9"}));
  boxInstalled = true;
  opened.clear();
  card.doBtnClick();
  // Once the box's own address opens, the download page is not tried.
  EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace zelo::test
