/*
 * Puts a web panel into a GTK window, loads pages from the loopback account server and checks the
 * title, the page text, the buttons and where addresses end up. Tests go through open(), which
 * sets the panel's fields and then lays its view over the holder. Loading is asynchronous, so page
 * content is read after waitForPage has seen the wanted address with loading finished. Addresses
 * meant for a browser are collected in a vector instead.
 */
#include "BXLoginWebView.h"
#include "JMWebLinks.h"
#include "LogCapture.h"
#include "WebSettings.h"
#include "WebSpin.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct LoginWebViewFixture : testing::Test {
  LoginWebViewFixture() {
    // The panel is already built here, because member initialisers run before the constructor
    // body; the link hosts reach the plist after that.
    test::addWebSettings(harness);
    JMWebLinks::setOpener([this](const std::string& uri) { opened.push_back(uri); });
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 375, 400);
    holder = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(window), holder);
    gtk_widget_show_all(window);
  }
  ~LoginWebViewFixture() override {
    // The opener captures this fixture, so it must be gone before the fixture is.
    JMWebLinks::setOpener(nullptr);
    // Goes before the window, whose destruction would also destroy a view still lying in the
    // overlay.
    panel.reset();
    gtk_widget_destroy(window);
  }
  // The view must have no parent when this is called, as GTK does not add a widget twice; tests
  // that open again press back first.
  void open(const std::string& name, const std::string& url, bool more) {
    panel->setName(name);
    panel->setUrl(url);
    panel->setIsShowMore(more);
    gtk_overlay_add_overlay(GTK_OVERLAY(holder), panel->view());
  }

  // Declared before the panel, which is built from its session and so has to be destroyed first.
  test::AccountHarness harness;
  std::vector<std::string> opened;
  GtkWidget* window;
  GtkWidget* holder;
  std::unique_ptr<BXLoginWebView> panel =
      std::make_unique<BXLoginWebView>(harness.session(), std::string(MORIX_BUNDLE_DIR) + "/BXSDK");
};

TEST_F(LoginWebViewFixture, ShowsThePageAndIsReusedWithANewOne) {
  test::LogCapture log;
  std::string first = harness.server().url("/pages/anti-addiction");
  open("防沉迷说明", first, false);
  ASSERT_TRUE(test::waitForPage(panel->webView(), first));
  EXPECT_EQ(test::bodyText(panel->webView()), "anti-addiction");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(panel->widget("titleL"))), "防沉迷说明");
  EXPECT_FALSE(gtk_widget_get_visible(panel->widget("moreBtn")));
  EXPECT_TRUE(log.contains("开始加载"));

  // Back takes the view out of the overlay but leaves the panel object alive, which lets the
  // second open() use it again.
  gtk_button_clicked(GTK_BUTTON(panel->widget("backBtn")));
  EXPECT_EQ(gtk_widget_get_parent(panel->view()), nullptr);

  std::string second = harness.server().url("/pages/reward");
  open("实名奖励", second, true);
  ASSERT_TRUE(test::waitForPage(panel->webView(), second));
  EXPECT_EQ(test::bodyText(panel->webView()), "reward");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(panel->widget("titleL"))), "实名奖励");
  EXPECT_TRUE(gtk_widget_get_visible(panel->widget("moreBtn")));
}

TEST_F(LoginWebViewFixture, MoreOpensOnlyValidAddressesThatMayLeave) {
  std::string port = std::to_string(harness.server().port());
  struct Case {
    std::string url;
    bool opens;
  };
  // Host and port are the same in the three rows, so the form decides: https leaves, while an
  // address without a scheme or with http stays.
  const Case cases[] = {
      {"https://127.0.0.1:" + port + "/pages/details", true},
      {"127.0.0.1:" + port + "/pages/details", false},
      {harness.server().url("/pages/details"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    open("详情", c.url, true);
    gtk_button_clicked(GTK_BUTTON(panel->widget("moreBtn")));
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    // Detaches the view so that the next row's open() can add it again.
    panel->goBack();
  }
}

TEST_F(LoginWebViewFixture, LoadsWebPagesOnlyAndNewWindowsInPlace) {
  std::string page = harness.server().url("/pages/start");
  open("t", page, false);
  ASSERT_TRUE(test::waitForPage(panel->webView(), page));
  test::LogCapture log;
  webkit_web_view_load_uri(panel->webView(), "file:///etc/hostname");
  // A refused load gives no event to wait for, so a fixed 300 ms gives a wrong navigation time to
  // show.
  test::spinFor(300);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(panel->webView())), page);
  EXPECT_TRUE(log.contains("refused file:///etc/hostname"));

  std::string other = harness.server().url("/pages/other");
  harness.server().replyRaw("blank", "<html><body><a id='out' target='_blank' href='" + other + "'>out</a></body></html>");
  std::string blank = harness.server().base() + "blank";
  // The view is still in the overlay, so setting the address alone has to start the load.
  panel->setUrl(blank);
  ASSERT_TRUE(test::waitForPage(panel->webView(), blank));
  webkit_web_view_evaluate_javascript(panel->webView(), "document.getElementById('out').click()", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(test::waitForPage(panel->webView(), other)) << "a new window's page opens in the panel";
}

} // namespace
} // namespace zelo
