/*
 * Runs one JMWebPayView in an offscreen GTK window against the loopback account server and checks
 * what each page request carries and when the view counts as busy. Three loads follow one another
 * on the same view, and each waits for its own onLoadEnded count, so the server's page list keeps
 * the order of the loads.
 */
#include "AccountHarness.h"
#include "FreePort.h"
#include "JMWebPayView.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>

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
  // The space in the address reaches the server as %20, hence "o=1%202" below. Only this load
  // passes true, and only its request is expected to carry a referer: https, the bare host and a
  // slash.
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
  // This load ends with finished false, yet onLoadEnded still fires, so the wait also works for a
  // failure.
  page->load(JMWebPayRequest::make("http://127.0.0.1:" + std::to_string(test::freePort()) + "/pages/none", false, base));
  ASSERT_TRUE(spinUntil(harness, [&] { return ended == 3; }));
  EXPECT_FALSE(lastFinished);
  EXPECT_TRUE(page->busy()) << "a failed page leaves the indicator turning";
  page.reset();
  gtk_widget_destroy(window);
}

} // namespace
} // namespace zelo
