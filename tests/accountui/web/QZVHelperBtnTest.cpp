/*
 * Exercises the floating helper button as a real widget: docking, dragging, tapping, resizing and
 * the heartbeat it runs. Touches go in either by direct calls to touchMoved and endDo or as GDK
 * events, and animations and the heartbeat move with the fixture's clock through advance(). Server
 * replies need real time and the account queue, which waitFor() pumps along with the screen. The
 * button is shared by the process, so the fixture discards it around a test.
 */
#include "AccountHarness.h"
#include "BXGameOverView.h"
#include "BXScreenFixture.h"
#include "QZVHelperBtn.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct HelperBtnFixture : test::BXScreenFixture {
  HelperBtnFixture() : BXScreenFixture(375, 812) {
    host().setAccount(&harness.platform());
    // A logged-in account: the button opens no user centre without one.
    harness.session().setUserName(std::string("ann"));
    QZVHelperBtn::discard();
  }
  ~HelperBtnFixture() override {
    QZVHelperBtn::discard();
    // Tests install openers that capture their own locals by reference, so none may stay behind.
    QZVHelperBtn::setUserCentreOpener(nullptr);
    host().setAccount(nullptr);
  }
  QZVHelperBtn& button() { return *QZVHelperBtn::shared(); }
  CGRect frame() { return button().button().frame(); }
  // Pumps the account replies too.
  bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    return waitUntil(
        [&] {
          // Runs on every check of the condition; without it the account replies would stay in
          // their queue and never change what done() looks at.
          harness.mainQueue().runPending();
          return done();
        },
        timeoutMs);
  }
  // A pointer event at (x, y) of the button's layer, through GTK's own
  // delivery to the button.
  void pointer(GdkEventType type, double x, double y) {
    GtkWidget* widget = button().button().widget();
    GtkWidget* layer = gtk_widget_get_parent(widget);
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(layer), &left, &top);
    GtkAllocation area;
    gtk_widget_get_allocation(layer, &area);
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* window = gtk_widget_get_window(widget);
    // Root coordinates are the origin of the layer's window plus the layer's place in that window
    // plus the point. The event's own x and y stay zero, so the drag has to be worked out from the
    // root values.
    double rootX = left + area.x + x;
    double rootY = top + area.y + y;
    if (type == GDK_MOTION_NOTIFY) {
      // gdk_event_free drops a reference to the window, so the event needs one of its own.
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.x_root = rootX;
      event->motion.y_root = rootY;
      // Marks the first button as held, which makes the motion a drag and not a hover.
      event->motion.state = GDK_BUTTON1_MASK;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.button = 1;
      event->button.x_root = rootX;
      event->button.y_root = rootY;
    }
    // A synthetic event has no device until one is set, and GTK may ask for it during delivery.
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
  }
  size_t reports() {
    size_t count = 0;
    for (const JMJson& entry : harness.server().log()) count += entry["path"] == "/sdkapicoupon2/login/setTime";
    return count;
  }

  test::AccountHarness harness;
};

TEST_F(HelperBtnFixture, CreatedDockedAtTheRightAndShownOrHidden) {
  QZVHelperBtn::hide();
  pump();
  EXPECT_FALSE(visible("QZVHelperBtn"));
  QZVHelperBtn::show();
  pump();
  EXPECT_TRUE(visible("QZVHelperBtn"));
  // The centre is (375, 75) and the size 60 by 90, so the top left corner is at (345, 30).
  EXPECT_EQ(frame().x, 375 - 30);
  EXPECT_EQ(frame().y, 30);
  EXPECT_EQ(frame().width, 60);
  EXPECT_EQ(frame().height, 90);
  // The tolerance is about one step in 255, still well below the 0.01 between the docked 0.5 and
  // the shown 0.51.
  EXPECT_NEAR(button().button().alpha(), 0.5, 0.004);
  EXPECT_EQ(button().button().imageEdgeInsets().right, 30);
  screenshot("QZVHelperBtn");
}

TEST_F(HelperBtnFixture, DragAndReleaseMoveTheWidgetOnTheClock) {
  QZVHelperBtn::show();
  // The first move of a touch is only counted; the second, equal one carries the button.
  button().touchMoved(200, 400);
  button().touchMoved(200, 400);
  // The way from (375, 75) is about 369 pt, which at 600 pt a second takes some 0.62 s, so one
  // second completes it.
  advance(1);
  EXPECT_EQ(button().button().center().x, 200);
  EXPECT_EQ(button().button().center().y, 400);
  EXPECT_NEAR(button().button().alpha(), 0.51, 0.004);
  screenshot("QZVHelperBtn-dragged");

  button().touchMoved(20, 790);
  button().touchMoved(20, 790);
  advance(1);
  button().endDo();
  // Half of the docking time: the button must still be on its way, and the next 0.1 s takes it
  // past the end.
  advance(0.05);
  EXPECT_NE(button().button().center().x, 0) << "the docking takes 0.1 s";
  advance(0.1);
  EXPECT_EQ(button().button().center().x, 0);
  EXPECT_EQ(button().button().center().y, 790);
  EXPECT_EQ(button().geometry().status(), 0);
  EXPECT_NEAR(button().button().alpha(), 0.5, 0.004);
  // Docked at the left, the inset of 30 is on the left side, the mirror of the starting state.
  EXPECT_EQ(button().button().imageEdgeInsets().left, 30);
  EXPECT_TRUE(visible("QZVHelperBtn"));
}

TEST_F(HelperBtnFixture, PointerDragsAndTaps) {
  int opened = 0;
  QZVHelperBtn::setUserCentreOpener([&](std::function<void()>) { ++opened; });
  QZVHelperBtn::show();
  pump();
  pointer(GDK_BUTTON_PRESS, 360, 75);
  // As the first motion it does not move the button; the next one does, straight to (200, 400).
  pointer(GDK_MOTION_NOTIFY, 300, 200);
  pointer(GDK_MOTION_NOTIFY, 200, 400);
  pointer(GDK_BUTTON_RELEASE, 200, 400);
  advance(1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(button().button().center().x, 200);
  EXPECT_EQ(button().button().center().y, 400);
  EXPECT_EQ(button().geometry().status(), 1);

  // Press and release with no motion between them count as a tap, which opens the user centre and
  // hides the button.
  pointer(GDK_BUTTON_PRESS, 200, 400);
  pointer(GDK_BUTTON_RELEASE, 200, 400);
  pump();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(visible("QZVHelperBtn"));
}

TEST_F(HelperBtnFixture, TapOpensTheUserCentreWhoseLogoutStopsTheHeartbeat) {
  std::function<void()> logout;
  // The button hands its logout callback to the opener; keeping it lets the test log out later, as
  // the user centre would.
  QZVHelperBtn::setUserCentreOpener([&](std::function<void()> onLogout) { logout = std::move(onLogout); });
  std::vector<std::string> failures;
  QZVHelperBtn::show();
  button().setFailedBlock([&](const std::string& message, const std::string& code) {
    failures.push_back(message + " " + code);
  });
  button().startTimer();
  // Offsets of 5 and then 3 pt from the centre (375, 75), so the release counts as a tap.
  button().touchMoved(380, 80);
  button().touchMoved(372, 78);
  button().endDo();
  pump();
  ASSERT_TRUE(logout) << "a move within 30 pt is a tap";
  EXPECT_FALSE(visible("QZVHelperBtn"));
  // Opening the user centre leaves the heartbeat running; the logout callback is what stops it and
  // reports through the failed block.
  EXPECT_TRUE(button().isTimerRunning());
  logout();
  EXPECT_EQ(failures, std::vector<std::string>{"注销 -9"});
  EXPECT_FALSE(button().isTimerRunning());
  // Logged out, a tap opens nothing.
  harness.session().clearAfterLogout();
  // Emptied so that the check at the end can only be satisfied by the opener not being called
  // again.
  logout = nullptr;
  QZVHelperBtn::show();
  button().touchMoved(380, 80);
  button().touchMoved(372, 78);
  button().endDo();
  pump();
  EXPECT_FALSE(logout) << "no user centre without an account";
}

TEST_F(HelperBtnFixture, FirstHeartbeatAt120SecondsAndMinusTwoShowsTheStop) {
  harness.session().setUserName(std::string("minor1"));
  harness.server().reply("login/setTime", {{"z", -2}, {"b", "今日时长已用完"}});
  QZVHelperBtn::show();
  button().startTimer();
  advance(119);
  // Real time for a report sent too early to reach the server's log; the clock itself stays at 119
  // seconds.
  waitFor([] { return false; }, 300);
  EXPECT_EQ(reports(), 0u);
  advance(1);
  // The view is made when the reply arrives, so moving the clock to 120 is not enough on its own.
  ASSERT_TRUE(waitFor([&] { return button().gameOverView() != nullptr; }));
  EXPECT_EQ(reports(), 1u);
  EXPECT_EQ(harness.server().lastRequest("login/setTime")["params"]["n"], "minor1");
  EXPECT_FALSE(button().isTimerRunning());
  pump();
  EXPECT_TRUE(visible("BXGameOverView"));
  EXPECT_EQ(text("titleLabel"), BXGameOverView::kTitle);
  EXPECT_EQ(text("messageLabel"), BXGameOverView::kMessage);
  GtkAllocation cover;
  gtk_widget_get_allocation(find("BXGameOverView").widget(), &cover);
  EXPECT_EQ(cover.width, 375);
  EXPECT_EQ(cover.height, 812);
  screenshot("BXGameOverView");
  // Five more intervals of 120 seconds pass without a report, because the answer -2 cancelled the
  // timer.
  advance(600);
  pump();
  EXPECT_EQ(reports(), 1u);
}

TEST_F(HelperBtnFixture, ResizeIsReadAgain) {
  QZVHelperBtn::show();
  host().resize(812, 375);
  // The button takes in the new size while events are pumped, so the geometry is read after this.
  pump();
  EXPECT_EQ(button().geometry().windowWidth(), 812);
  EXPECT_EQ(button().button().center().x, 812) << "docked at the right edge, it follows it";
  EXPECT_EQ(button().geometry().screenFlag(), 0);
}

} // namespace
} // namespace zelo
