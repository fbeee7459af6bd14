/*
 * Runs the web screen inside presented navigation controllers, with pages from the loopback
 * server, and checks back, closing, the more button and links that leave the program. A test
 * registers a page body with served(), builds the screen with page(), presents or pushes it and
 * waits in loaded() before acting. The floating helper button is shared state that closing a
 * screen may bring back, so the fixture discards it before and after a test. Addresses sent
 * outside are recorded in opened.
 */
#include "AccountHarness.h"
#include "BXNavigationController.h"
#include "BXScreenFixture.h"
#include "BXScreenRegistry.h"
#include "BXSuWebPages.h"
#include "BXSuWebVC.h"
#include "JMWebLinks.h"
#include "LogCapture.h"
#include "QZVHelperBtn.h"
#include "WebSettings.h"
#include "WebSpin.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct SuWebFixture : test::BXScreenFixture {
  SuWebFixture() {
    test::addWebSettings(harness);
    host().setAccount(&harness.platform());
    JMWebLinks::setOpener([this](const std::string& uri) { opened.push_back(uri); });
    QZVHelperBtn::discard();
  }
  // The harness is a member and dies before the base fixture, so the host must let go of its
  // platform here.
  ~SuWebFixture() override {
    JMWebLinks::setOpener(nullptr);
    QZVHelperBtn::discard();
    host().setAccount(nullptr);
  }

  // Sets the fields but shows nothing; callers present or push the result, so the values are in
  // place before the screen appears.
  std::shared_ptr<BXSuWebVC> page(const std::string& name, const std::string& url, bool pushed, bool more = false) {
    auto web = BXScreenRegistry::shared().instantiateAs<BXSuWebVC>("BXSuTabBarVC", "BXSuWebVC");
    web->name = name;
    web->url = url;
    web->isShowSuperVc = pushed;
    web->isShowMore = more;
    return web;
  }
  // A page of the loopback server under the account base address.
  std::string served(const std::string& path, const std::string& body) {
    harness.server().replyRaw(path, "<html><body>" + body + "</body></html>");
    return harness.server().base() + path;
  }
  bool loaded(BXSuWebVC& web, const std::string& uri) {
    // The address alone is not enough, since it can change while the page is still loading; the
    // match is exact, query included.
    return waitUntil([&] {
      const char* now = webkit_web_view_get_uri(web.webView());
      return !webkit_web_view_is_loading(web.webView()) && now && uri == now;
    });
  }
  void runScript(BXSuWebVC& web, const char* script) {
    webkit_web_view_evaluate_javascript(web.webView(), script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  test::AccountHarness harness;
  std::vector<std::string> opened;
};

TEST_F(SuWebFixture, BackWalksHistoryThenClosesAndShowsTheHelperButton) {
  // Hidden first, so that finding it visible at the end proves that closing showed it.
  QZVHelperBtn::hide();
  // Served before the first page, whose link needs this address.
  std::string second = served("second", "second page");
  std::string first = served("first", "<a id='next' href='" + second + "'>next</a>");
  auto web = page("客服", first, false);
  present(std::make_shared<BXNavigationController>(web));
  ASSERT_TRUE(loaded(*web, first));
  EXPECT_TRUE(visible("backBtn"));
  screenshot("BXSuWebVC");
  runScript(*web, "document.getElementById('next').click()");
  ASSERT_TRUE(loaded(*web, second));

  // The history is first, second, so this step returns to first and the controller stays in its
  // navigation.
  web->goBack();
  ASSERT_TRUE(loaded(*web, first)) << "back inside the page's history";
  EXPECT_NE(web->navigationController(), nullptr);
  EXPECT_FALSE(visible("QZVHelperBtn"));

  // No earlier page is left, so the same call now closes the presented controller; a second on the
  // clock lets the dismissal finish.
  web->goBack();
  advance(1);
  EXPECT_EQ(root().presentedViewController(), nullptr) << "the first page's back closes the controller";
  EXPECT_TRUE(visible("QZVHelperBtn"));
}

TEST_F(SuWebFixture, ClosingKeepsTheHelperButtonOffWhenSwitchedOff) {
  // The one setting that differs from the previous test's ending: with it on, closing must leave
  // the button hidden.
  harness.session().isHideSuspend = true;
  QZVHelperBtn::hide();
  std::string first = served("only", "only page");
  auto web = page("任务", first, false);
  present(std::make_shared<BXNavigationController>(web));
  ASSERT_TRUE(loaded(*web, first));
  web->goBack();
  advance(1);
  EXPECT_EQ(root().presentedViewController(), nullptr);
  EXPECT_FALSE(visible("QZVHelperBtn"));
}

TEST_F(SuWebFixture, PushedPageBackPopsAndMoreButtonOnlyWhenAsked) {
  auto below = page("下面", served("below", "below"), false);
  auto navigation = std::make_shared<BXNavigationController>(below);
  present(navigation);
  std::string rules = served("Agreement/yz", "rules");
  auto pushed = page("评论规则", rules, true);
  navigation->pushViewController(pushed, false);
  advance(1);
  ASSERT_TRUE(loaded(*pushed, rules));
  // page() leaves isShowMore false by default, so the bar has no custom view on the right.
  EXPECT_FALSE(pushed->navigationItem().rightBarButtonItem().customView);
  // This page was pushed and has no history of its own, so back pops it and uncovers the page
  // below.
  pushed->goBack();
  advance(1);
  EXPECT_EQ(navigation->topViewController(), below.get());

  auto more = page("更多", served("more", "more"), true, true);
  navigation->pushViewController(more, false);
  advance(1);
  EXPECT_TRUE(more->navigationItem().rightBarButtonItem().customView);
}

TEST_F(SuWebFixture, BoxLinkOpensTheBoxPageOutsideAndTheViewStays) {
  harness.session().iosWapBoxUrl = std::string("https://box.example.org/wap");
  std::string query = served("q", "query page");
  std::string start = served("start", "start page");
  auto web = page("活动", start, true);
  present(std::make_shared<BXNavigationController>(web));
  ASSERT_TRUE(loaded(*web, start));

  test::LogCapture log;
  runScript(*web, "location.href = 'bexora://rw/open?x=1'");
  // The link is handled asynchronously after the script runs, so the opener's record is what to
  // wait for.
  ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<std::string>{"https://box.example.org/wap"});
  EXPECT_TRUE(log.contains("url str = bexora://rw/open?x=1"));
  // The condition never holds; the 300 ms give the view time to navigate away if the link was not
  // stopped.
  waitUntil([] { return false; }, 300);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(web->webView())), start);

  opened.clear();
  // Here the marker sits after the question mark of an ordinary http address, so the page loads in
  // place and nothing is opened outside.
  std::string carried = query + "?next=bexora://rw";
  runScript(*web, ("location.href = '" + carried + "'").c_str());
  ASSERT_TRUE(loaded(*web, carried)) << "the marker inside a query is no box link";
  EXPECT_TRUE(opened.empty());
}

TEST_F(SuWebFixture, TaskPageReachesTheServerSignedAndMoreOpensHttpsOnly) {
  harness.session().setUserName(std::string("张三"));
  // A fixed login time makes the signature repeatable: the same number, as text, goes into
  // taskSign below.
  BXSuWebPages::Page task = BXSuWebPages::taskPage(harness.session(), 1765000000);
  harness.server().replyRaw("Agreement/rw", "<html><body>tasks</body></html>");
  auto web = page(task.name, task.url, false, true);
  present(std::make_shared<BXNavigationController>(web));
  ASSERT_TRUE(loaded(*web, task.url));
  JMJson sent = harness.server().lastRequest("Agreement/rw");
  EXPECT_EQ(sent["method"], "GET");
  // The name is sent percent-encoded and compared here after the server has decoded it.
  EXPECT_EQ(sent["params"]["username"], "张三");
  EXPECT_EQ(sent["params"]["logintime"], "1765000000");
  EXPECT_EQ(sent["params"]["sign"], BXSuWebPages::taskSign(harness.session(), "1765000000"));
  EXPECT_EQ(sent["params"]["device"], "ios");
  EXPECT_EQ(sent["params"]["gameid"], "g7");
  screenshot("BXSuWebVC-task");

  web->goToSafari();
  EXPECT_TRUE(opened.empty()) << "the loopback server speaks http";
  // Only the field changes, without a new load: goToSafari uses the screen's url, not the address
  // the web view shows.
  web->url = "https://127.0.0.1:" + std::to_string(harness.server().port()) + "/Agreement/rw";
  web->goToSafari();
  EXPECT_EQ(opened, std::vector<std::string>{web->url});
}

} // namespace
} // namespace zelo
