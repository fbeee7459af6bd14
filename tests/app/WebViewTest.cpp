// The web page over the game view, driven through its widgets: geometry
// from engine pixels to points, the close button, and the addresses it
// refuses.
#include "LogCapture.h"
#include "ZeloWebView.h"

#include "GtkPump.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using zelo::test::pump;

TEST(WebView, GeometryCloseButtonAndRefusedAddresses) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* overlay = gtk_overlay_new();
  GtkWidget* game = gtk_drawing_area_new();
  gtk_widget_set_size_request(game, 480, 320);
  gtk_container_add(GTK_CONTAINER(overlay), game);
  gtk_container_add(GTK_CONTAINER(window), overlay);
  gtk_widget_show_all(window);
  {
    // A screen of 240x160 points at 2 pixels a point.
    zelo::ZeloWebView view(GTK_OVERLAY(overlay), 2.0f, 240, 160, MORIX_BUNDLE_DIR, {}, {});
    EXPECT_EQ(view.webView(), nullptr); // made when first shown
    view.setShown(true);
    EXPECT_FALSE(view.isShown());

    struct Case {
      int x, y, w, h;
      int px, py, pw, ph;
    } cases[] = {
        {100, 50, 600, 400, 50, 25, 300, 200},
        {100, 50, 600, 400, 50, 25, 300, 200}, // the same again: loads again
        {10, 11, 0, 0, 5, 5, 240, 160},        // 0 is the screen's size
        {3, 3, 1, 1, 1, 1, 240, 160},          // less than a point is none
    };
    int loads = 0;
    for (const Case& c : cases) {
      ++loads;
      view.showWebView("http://127.0.0.1:9/p" + std::to_string(loads), c.x, c.y, c.w, c.h, loads != 2);
      ASSERT_NE(view.webView(), nullptr);
      EXPECT_TRUE(view.isShown());
      EXPECT_EQ(view.x(), c.px);
      EXPECT_EQ(view.y(), c.py);
      EXPECT_EQ(view.width(), c.pw);
      EXPECT_EQ(view.height(), c.ph);
      EXPECT_EQ(gtk_widget_get_margin_start(view.frame()), c.px);
      EXPECT_EQ(gtk_widget_get_margin_top(view.frame()), c.py);
      EXPECT_EQ(gtk_widget_get_visible(view.closeButton()), loads != 2);
      EXPECT_EQ(view.uri(), "http://127.0.0.1:9/p" + std::to_string(loads));
    }

    zelo::test::LogCapture log;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,hi"}) {
      view.showWebView(url, 0, 0, 0, 0, true);
      EXPECT_TRUE(log.contains(std::string("ZeloWebView::loadUrl refused [") + url)) << url;
      EXPECT_EQ(view.uri(), "http://127.0.0.1:9/p4");
    }

    gtk_button_clicked(GTK_BUTTON(view.closeButton()));
    EXPECT_FALSE(view.isShown());
    view.setShown(true);
    EXPECT_TRUE(view.isShown());
    view.setShown(false);
    view.showWebView("https://127.0.0.1:9/next", 0, 0, 0, 0, true);
    EXPECT_TRUE(view.isShown());
    pump(50);
  }
  gtk_widget_destroy(window);
  pump(10);
}

} // namespace
