/*
 * Checks how web page addresses are built from the session and which addresses count as web pages,
 * as box links or as fit to open outside. The harness supplies the account base address and the
 * session, and addWebSettings adds the task key and the list of link hosts to the bundle's plist.
 * No page is loaded here: the results are compared as strings and flags, and the opener is a
 * recording function.
 */
#include "BXSuWebPages.h"
#include "JMWebLinks.h"
#include "LogCapture.h"
#include "URLEncode.h"
#include "WebSettings.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct WebAddressFixture : testing::Test {
  WebAddressFixture() { test::addWebSettings(harness); }
  test::AccountHarness harness;
  // This reference and the base address below are taken from the harness, so it has to be declared
  // first.
  ShareVale& session = harness.session();
  std::string base = harness.server().base();
};

TEST_F(WebAddressFixture, TaskPageIsSignedAndEncoded) {
  // A space, an ampersand and an equals sign would break the query if they were not encoded.
  session.setUserName(std::string("玩家 a&b=c"));
  test::LogCapture log;
  BXSuWebPages::Page page = BXSuWebPages::taskPage(session, 1765000000);
  EXPECT_EQ(page.name, "任务");
  // The signature covers the raw name, while the address carries the encoded one; signing the
  // encoded form would give another hash.
  std::string sign = URLEncode::md5String(std::string("username=玩家 a&b=c&appkey=") + test::kTaskKey +
                                          "&logintime=1765000000");
  EXPECT_EQ(page.url, base + "Agreement/rw?username=%E7%8E%A9%E5%AE%B6%20a%26b%3Dc&device=ios&imel="
                             "&gameid=g7&logintime=1765000000&sign=" + sign);
  // The key goes into the hash alone and must show up neither in the address nor in the log.
  EXPECT_EQ(page.url.find(test::kTaskKey), std::string::npos);
  EXPECT_FALSE(log.contains(test::kTaskKey));
  EXPECT_EQ(sign.size(), 32u);
}

TEST_F(WebAddressFixture, FixedPages) {
  session.setUserName(std::string("u1"));
  EXPECT_EQ(BXSuWebPages::customerService(session).url,
            base + "sdkservicesdk/sdk_kefu_index?username=u1&type=ios&cpsId=c9&appid=a5");
  EXPECT_EQ(BXSuWebPages::customerService(session).name, "客服");
  EXPECT_EQ(BXSuWebPages::titleLevels(session).url, base + "Agreement/tx");
  EXPECT_EQ(BXSuWebPages::commentRules(session).url, base + "Agreement/yz");
  EXPECT_EQ(BXSuWebPages::userAgreement(session).url, base + "Agreement/xieyi");
  EXPECT_EQ(BXSuWebPages::userAgreement(session).name, "用户协议");
}

TEST_F(WebAddressFixture, LinkRules) {
  struct Case {
    const char* uri;
    bool web, box, outside;
  };
  const Case cases[] = {
      {"https://box.example.org/page?a=1", true, false, true},
      {"https://HELP.example.org/", true, false, true},
      {"http://box.example.org/page", true, false, false},
      {"https://evil.example.com/box.example.org", true, false, false},
      {"https://box.example.org.evil.com/", true, false, false},
      {"file:///etc/passwd", false, false, false},
      {"javascript:alert(1)", false, false, false},
      {"bexora://rw", false, true, false},
      {"BEXORA://RW/open?x=1", false, true, false},
      {"https://box.example.org/?next=bexora://rw", true, false, true},
      {"bexora://rwx", false, false, false},
      {"xbexora://rw", false, false, false},
      {"box.example.org/page", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(JMWebLinks::isWebAddress(c.uri), c.web);
    EXPECT_EQ(JMWebLinks::isBoxLink(c.uri), c.box);
    EXPECT_EQ(JMWebLinks::mayOpenOutside(c.uri, session), c.outside);
  }
  // The account server's own host is configured; its address is http here.
  std::string serverHttps = "https://127.0.0.1:" + std::to_string(harness.server().port()) + "/x";
  EXPECT_TRUE(JMWebLinks::mayOpenOutside(serverHttps, session));
  EXPECT_FALSE(JMWebLinks::mayOpenOutside(base + "x", session));
}

TEST_F(WebAddressFixture, OpenOutsideOnlyWhenAllowed) {
  std::vector<std::string> opened;
  JMWebLinks::setOpener([&](const std::string& uri) { opened.push_back(uri); });
  EXPECT_TRUE(JMWebLinks::openOutside("https://box.example.org/a", session));
  // An address that is not allowed returns false and must not reach the opener, so one entry is
  // expected below.
  EXPECT_FALSE(JMWebLinks::openOutside("https://other.example.org/a", session));
  // The opener refers to a local vector and has to be removed before the test returns.
  JMWebLinks::setOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://box.example.org/a"});
}

} // namespace
} // namespace zelo
