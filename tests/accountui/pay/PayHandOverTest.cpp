#include "AccountHarness.h"
#include "BXPayPlug.h"
#include "JMAppPayStandIn.h"
#include "JMPayAppStandIn.h"
#include "JMWebPayView.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelo {
namespace {

using test::AccountHarness;

// Turns the GTK main loop (and the account main queue) until done or 15 s.
bool spinUntil(AccountHarness& harness, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    harness.mainQueue().runPending();
    g_usleep(2000);
  }
  return true;
}

// A loopback port nobody listens on.
int closedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(JMWebPayView, OfficialWeChatPageGoesWithTheAccountSiteAsReferer) {
  AccountHarness harness;
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  auto page = std::make_unique<JMWebPayView>();
  gtk_container_add(GTK_CONTAINER(window), page->widget());
  gtk_widget_show_all(window);
  int ended = 0;
  bool lastFinished = false;
  page->onLoadEnded = [&](bool finished) {
    ++ended;
    lastFinished = finished;
  };
  std::string base = harness.server().base();
  page->load(JMWebPayRequest::make(harness.server().url("/pages/wx?o=1 2"), true, base));
  ASSERT_TRUE(spinUntil(harness, [&] { return ended == 1; }));
  EXPECT_FALSE(page->busy());
  page->load(JMWebPayRequest::make(harness.server().url("/pages/zfb"), false, base));
  ASSERT_TRUE(spinUntil(harness, [&] { return ended == 2; }));
  JMJson pages = harness.server().pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]["query"], "o=1%202");
  EXPECT_EQ(pages[0]["referer"], "https://127.0.0.1/");
  EXPECT_TRUE(pages[1]["referer"].is_null());
  page->load(JMWebPayRequest::make("http://127.0.0.1:" + std::to_string(closedPort()) + "/pages/none", false, base));
  ASSERT_TRUE(spinUntil(harness, [&] { return ended == 3; }));
  EXPECT_FALSE(lastFinished);
  EXPECT_TRUE(page->busy()) << "a failed page leaves the indicator turning";
  page.reset();
  gtk_widget_destroy(window);
}

TEST(JMPayAppStandIn, AnswersThroughTheReturnAddressAndTheResultIsMapped) {
  AccountHarness harness;
  JMPayAppStandIn& app = JMPayAppStandIn::shared();
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  std::vector<std::string> opened;
  // The application's open-address entry: a safepay address goes to the
  // package and its result to the plug.
  app.setOpener([&](const std::string& url) {
    opened.push_back(url);
    JMAppPayStandIn::processOrderWithPaymentResult(url, [&](const JMJson& result) { plug.setAlipayResultDic(result); });
  });
  app.setPost([&](std::function<void()> task) { harness.mainQueue().post(task); });
  plug.setPackage([&](const std::string& order, const std::string& scheme, auto completion) {
    app.payOrder(order, scheme, completion);
  });
  struct Case {
    const char* status;
    const char* text;
    long long code;
  };
  for (const Case& c : {Case{"9000", "充值成功", -1}, Case{"6001", "取消充值", 6001}, Case{"4000", "充值失败", 4000}}) {
    app.setScriptedStatus(c.status);
    plug.payWay = BXPayPlug::kAlipayApp;
    plug.alipayInfo.signStr = std::string("order-") + c.status;
    std::string text;
    std::optional<JMPayError> error;
    bool done = false;
    plug.doPay([&](unsigned, const std::string& t, const std::optional<JMPayError>& e) {
      text = t;
      error = e;
      done = true;
    }, "1001");
    EXPECT_FALSE(done) << "the app answers later, through the return address";
    ASSERT_TRUE(spinUntil(harness, [&] { return done; }));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(error ? error->code : -1, c.code);
    if (error) {
      EXPECT_EQ(error->userInfo["ErrorInfo"], JMPayAppStandIn::memoOf(c.status));
    }
    EXPECT_EQ(app.orders().back(), std::string("order-") + c.status);
  }
  EXPECT_EQ(opened[0].rfind("BexoraAliPayScheme1001://safepay/?resultStatus=9000", 0), 0u) << opened[0];
  app.setScriptedStatus(std::nullopt);
  app.setOpener(nullptr);
  app.setPost(nullptr);
  plug.setPackage(nullptr);
}

} // namespace
} // namespace zelo
