// The native views as the window shows them, driven through their widgets.
#include "JMGtkViews.h"
#include "LaunchView.h"
#include "ZeloAlert.h"
#include "ZeloToast.h"

#include "GtkPump.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelo::LaunchView;

using zelo::test::pump;

// By widget name, or by id in the .ui file it came from.
GtkWidget* findByName(GtkWidget* root, const char* name) {
  if (g_strcmp0(gtk_widget_get_name(root), name) == 0 ||
      g_strcmp0(gtk_buildable_get_name(GTK_BUILDABLE(root)), name) == 0)
    return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* at = children; at && !found; at = at->next)
    found = findByName(GTK_WIDGET(at->data), name);
  g_list_free(children);
  return found;
}

std::string labelOf(GtkWidget* widget) {
  return widget ? gtk_label_get_text(GTK_LABEL(widget)) : "(none)";
}

// A window like the program's: an overlay over a game view of 480x320.
class NativeViews : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    overlay = gtk_overlay_new();
    GtkWidget* game = gtk_drawing_area_new();
    gtk_widget_set_size_request(game, 480, 320);
    gtk_container_add(GTK_CONTAINER(overlay), game);
    gtk_container_add(GTK_CONTAINER(window), overlay);
    gtk_widget_show_all(window);
    pump(50);
  }
  void TearDown() override {
    gtk_widget_destroy(window);
    pump(10);
  }
  GtkOverlay* theOverlay() { return GTK_OVERLAY(overlay); }
  std::string uiFile() { return std::string(MORIX_BUNDLE_DIR) + "/ui/LaunchScreen.ui"; }
  GtkWidget* loadingLabel(LaunchView& launch) { return findByName(launch.view(), "loading"); }

  GtkWidget* window = nullptr;
  GtkWidget* overlay = nullptr;
};

TEST(LaunchColours, HexTextsAsTheScriptWritesThem) {
  struct Case {
    const char* text;
    double r, g, b, a;
  } cases[] = {
      {" #ff8800 ", 1, 136 / 255.0, 0, 1}, {"0X00FF00", 0, 1, 0, 1}, {"#FFF", 0, 0, 0, 0},
      {"#12345", 0, 0, 0, 0},            {"#GG0000", 0, 0, 0, 0},  {"\n0x0000ff\t", 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    GdkRGBA colour = LaunchView::colorWithHexString(c.text);
    EXPECT_NEAR(colour.red, c.r, 1e-6) << c.text;
    EXPECT_NEAR(colour.green, c.g, 1e-6) << c.text;
    EXPECT_NEAR(colour.blue, c.b, 1e-6) << c.text;
    EXPECT_EQ(colour.alpha, c.a) << c.text;
  }
}

// A tip carries the percentage only once the script has reported progress:
// a message such as "No game to start" is not a load at 0%.
TEST_F(NativeViews, LaunchTipsRotateEverySecondAndHideWaitsForTwoSeconds) {
  LaunchView launch(theOverlay(), uiFile());
  ASSERT_NE(launch.view(), nullptr);
  launch.setTips({"A", "B"});
  pump(1100);
  EXPECT_EQ(labelOf(loadingLabel(launch)), "A");
  pump(1000);
  EXPECT_EQ(labelOf(loadingLabel(launch)), "B");
  launch.setPercent(40);
  pump(1000);
  EXPECT_EQ(labelOf(loadingLabel(launch)), "A(%40)");
  // Past two seconds a hide is at once.
  launch.hide();
  EXPECT_FALSE(launch.shown());
}

TEST_F(NativeViews, FullProgressShowsOnceAndHidesNoSoonerThanTwoSeconds) {
  LaunchView launch(theOverlay(), uiFile());
  launch.setTips({"Loading"});
  pump(500);
  launch.setPercent(150);
  EXPECT_EQ(launch.percent(), 100);
  EXPECT_EQ(labelOf(loadingLabel(launch)), "Loading(100%)");
  EXPECT_TRUE(launch.shown());
  pump(1300);
  EXPECT_TRUE(launch.shown());
  pump(400);
  EXPECT_FALSE(launch.shown());
  launch.hide(); // a second hide finds nothing to remove
  EXPECT_FALSE(launch.shown());
}

TEST_F(NativeViews, LaunchTextCanBeHiddenAndColoured) {
  LaunchView launch(theOverlay(), uiFile());
  launch.showTextInfo(false);
  EXPECT_FALSE(gtk_widget_get_visible(loadingLabel(launch)));
  launch.showTextInfo(true);
  EXPECT_TRUE(gtk_widget_get_visible(loadingLabel(launch)));
  launch.setBackgroundColor("#ff0000");
  pump(100);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), 10, 10, 1, 1);
  ASSERT_NE(shot, nullptr);
  const guchar* pixel = gdk_pixbuf_read_pixels(shot);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0);
  g_object_unref(shot);
}

// The title is read on the launch screen: white on its black, and in the
// game's font colour once the game sets one.
TEST_F(NativeViews, TheLaunchTitleTakesTheFontColour) {
  LaunchView launch(theOverlay(), uiFile());
  ASSERT_NE(launch.title(), nullptr);
  auto colourOfTitle = [&] {
    GdkRGBA colour;
    GtkStyleContext* style = gtk_widget_get_style_context(launch.title());
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
    return std::vector<int>{static_cast<int>(colour.red * 255 + 0.5),
                            static_cast<int>(colour.green * 255 + 0.5),
                            static_cast<int>(colour.blue * 255 + 0.5)};
  };
  EXPECT_EQ(colourOfTitle(), (std::vector<int>{255, 255, 255}));
  launch.setFontColor("#20c040");
  EXPECT_EQ(colourOfTitle(), (std::vector<int>{32, 192, 64}));
}

TEST_F(NativeViews, AlertsQueueAndShowOneAtATimeInPostingOrder) {
  zelo::JMGtkViews views(theOverlay(), 480, 320, MORIX_BUNDLE_DIR);
  views.hideLaunch();
  zelo::ZeloAlert alerts(&views);
  for (const char* text : {"one", "two", "three"}) alerts.alert(text);
  pump(50);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    GtkWidget* message = findByName(overlay, "message");
    ASSERT_NE(message, nullptr);
    seen.push_back(labelOf(message));
    EXPECT_TRUE(gtk_widget_is_focus(findByName(overlay, "OK"))) << "the keys go to the alert";
    gtk_button_clicked(GTK_BUTTON(findByName(overlay, "OK")));
    pump(20);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(findByName(overlay, "ZeloAlert"), nullptr);
  EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), nullptr) << "the keys are the game's again";

  // After a reset the next alert shows at once, and the dismissal of the
  // older one does not move the queue.
  alerts.alert("old");
  alerts.alert("dropped");
  alerts.reset();
  alerts.alert("new");
  pump(20);
  GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
  int shownAlerts = 0;
  for (GList* at = children; at; at = at->next)
    shownAlerts += g_strcmp0(gtk_widget_get_name(GTK_WIDGET(at->data)), "ZeloAlert") == 0;
  g_list_free(children);
  EXPECT_EQ(shownAlerts, 2);
  EXPECT_EQ(alerts.queued(), 0u);
}

// A script error's alert on screen shows the count of its repeats as they
// come.
TEST_F(NativeViews, TheAlertOnScreenCountsTheRepeatsOfItsError) {
  zelo::JMGtkViews views(theOverlay(), 480, 320, MORIX_BUNDLE_DIR);
  views.hideLaunch();
  zelo::ZeloAlert alerts(&views);
  alerts.alert("boom");
  pump(20);
  for (int i = 0; i < 4; ++i) alerts.alert("boom", zelo::ZeloAlert::Kind::kRepeat);
  pump(20);
  GtkWidget* message = findByName(overlay, "message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(labelOf(message), "boom\n(came 5 times)");
  gtk_button_clicked(GTK_BUTTON(findByName(overlay, "OK")));
  pump(20);
  alerts.alert("boom", zelo::ZeloAlert::Kind::kRepeat);
  pump(20);
  EXPECT_EQ(findByName(overlay, "ZeloAlert"), nullptr);
}

// A short message (the recharge result) gets an alert of a phone alert's
// width with the message on one line, not a box as narrow as its words.
TEST_F(NativeViews, AShortAlertIsAsWideAsAPhoneAlertWithItsMessageOnOneLine) {
  zelo::JMGtkViews views(theOverlay(), 480, 320, MORIX_BUNDLE_DIR);
  views.hideLaunch();
  views.showAlert("充值成功", nullptr);
  pump(50);
  GtkWidget* alert = findByName(overlay, "ZeloAlert");
  GtkWidget* message = findByName(overlay, "message");
  ASSERT_NE(alert, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_GE(gtk_widget_get_allocated_width(alert), 270);
  EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(message))), 1);
  GtkAllocation box, text;
  gtk_widget_get_allocation(alert, &box);
  gtk_widget_get_allocation(message, &text);
  EXPECT_GE(text.x, box.x);
  EXPECT_LE(text.x + text.width, box.x + box.width);
  gtk_button_clicked(GTK_BUTTON(findByName(overlay, "OK")));
  pump(20);
}

TEST_F(NativeViews, ToastWrapsAt320PointsFadesAndGoesAfterTwoSeconds) {
  std::string text(60, 'W');
  text += " and a few more words to wrap";
  zelo::ZeloToast* toast = zelo::ZeloToast::showWithText(theOverlay(), 480, 320, text);
  int textWidth = 0, textHeight = 0, boxWidth = 0, boxHeight = 0;
  gtk_widget_get_size_request(toast->label(), &textWidth, &textHeight);
  gtk_widget_get_size_request(toast->box(), &boxWidth, &boxHeight);
  EXPECT_LE(textWidth, zelo::ZeloToast::kWrapWidth);
  EXPECT_GT(textWidth, 250);
  EXPECT_GT(textHeight, 30); // more than one line
  EXPECT_EQ(boxWidth, textWidth + 12);
  EXPECT_EQ(boxHeight, textHeight + 12);
  pump(400);
  EXPECT_DOUBLE_EQ(gtk_widget_get_opacity(toast->box()), 1.0);
  EXPECT_NE(findByName(overlay, "ZeloToast"), nullptr);
  pump(2000);
  EXPECT_EQ(findByName(overlay, "ZeloToast"), nullptr);
}

TEST_F(NativeViews, ATapOnTheToastStartsItsFadeAtOnce) {
  zelo::ZeloToast* toast = zelo::ZeloToast::showWithText(theOverlay(), 480, 320, "hi");
  pump(400);
  g_signal_emit_by_name(toast->box(), "pressed");
  pump(400);
  EXPECT_EQ(findByName(overlay, "ZeloToast"), nullptr);
}

} // namespace
