// Input on the game view of the window as the engine's records: the mouse
// as a browser reports it and its left button also as one touch,
// touch-screen fingers as multi-touch by slot.
#include "JMGtkWindow.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// Input is made by hand here: send() builds a GDK event and emits its signal on the game view, the
// window's handlers turn it into records, and touches() polls those records back and sorts them by
// kind. Emission runs the handlers before it returns, so no main loop is needed between sending
// and polling. Touch records come back as the result of touches(), while the mouse's records and
// finger ids pile up in the fixture for the length of one test. Focus and window state changes go
// to the toplevel instead, and the last test sees them through handlers rather than by polling.
class GameViewInput : public testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<zelo::JMGtkWindow>(320, 240, "input");
    ASSERT_TRUE(window->ok()) << window->error();
    area = gtk_bin_get_child(GTK_BIN(window->overlay()));
  }

  void send(GdkEventType type, double x, double y, unsigned button = 1,
            GdkEventSequence* finger = nullptr) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window, and gtk_widget_get_window only lends
    // one, so the event needs its own; without it each event sent would take a reference from the
    // widget.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    // GdkEvent is a union, so the type decides which member may be filled. gdk_event_new zeroes
    // the rest: a motion event carries no held-button state, and the window must remember an
    // earlier press itself.
    if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) {
      event->button.x = x;
      event->button.y = y;
      event->button.button = button;
    } else if (type == GDK_MOTION_NOTIFY) {
      event->motion.x = x;
      event->motion.y = y;
    } else {
      event->touch.x = x;
      event->touch.y = y;
      event->touch.sequence = finger;
    }
    gboolean handled = FALSE;
    const char* signal = type == GDK_BUTTON_PRESS     ? "button-press-event"
                         : type == GDK_BUTTON_RELEASE ? "button-release-event"
                         : type == GDK_MOTION_NOTIFY  ? "motion-notify-event"
                                                      : "touch-event";
    // The signal returns a boolean, so the emission needs a place to put it even though no test
    // reads it.
    g_signal_emit_by_name(area, signal, event, &handled);
    gdk_event_free(event);
  }

  // The touch records of the input since the last poll; the mouse's id
  // among each record's fingers goes to mouseIds, its mouse records to mice.
  std::vector<zelo::JMRawTouches> touches() {
    std::vector<zelo::JMWindowInput> input;
    window->pollEvents(input);
    std::vector<zelo::JMRawTouches> out;
    for (const auto& one : input) {
      if (auto* touch = std::get_if<zelo::JMWindowTouches>(&one)) {
        out.push_back(touch->touches);
        // One id for each touch record, in the same order, with -1 where no finger is the mouse's.
        mouseIds.push_back(touch->mouseId);
      }
      if (auto* mouse = std::get_if<zelo::JMMouseRecord>(&one)) mice.push_back(*mouse);
    }
    return out;
  }

  std::vector<zelo::JMMouseRecord> mice;
  std::vector<int32_t> mouseIds;

  std::unique_ptr<zelo::JMGtkWindow> window;
  GtkWidget* area = nullptr;
};

TEST_F(GameViewInput, TheMouseIsReportedAsABrowserReportsIt) {
  send(GDK_MOTION_NOTIFY, 5, 5);
  send(GDK_BUTTON_PRESS, 10, 20, 3);
  send(GDK_BUTTON_PRESS, 11, 21);
  send(GDK_BUTTON_RELEASE, 12, 22, 3);
  send(GDK_BUTTON_PRESS, 13, 23, 7); // no browser button: nothing
  // Called only to fill mice; the touch records it returns are not needed.
  touches();
  // Columns are type, x, y, button and buttons held. GDK's button 3 is the browser's button 2 with
  // mask 2; the left button, 0, adds mask 1 to make 3, and letting the right one go leaves 1.
  const int32_t expected[][5] = {{zelo::kMouseMove, 5, 5, 0, 0},
                                 {zelo::kMouseDown, 10, 20, 2, 2},
                                 {zelo::kMouseDown, 11, 21, 0, 3},
                                 {zelo::kMouseUp, 12, 22, 2, 1}};
  ASSERT_EQ(mice.size(), 4u);
  for (size_t i = 0; i < mice.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mice[i].type, expected[i][0]);
    EXPECT_EQ(mice[i].x, expected[i][1]);
    EXPECT_EQ(mice[i].y, expected[i][2]);
    EXPECT_EQ(mice[i].button, expected[i][3]);
    EXPECT_EQ(mice[i].buttons, expected[i][4]);
  }
}

// The left button is one finger, marked as the mouse's, for a game that
// takes touches only.
TEST_F(GameViewInput, TheLeftButtonIsOneTouch) {
  send(GDK_MOTION_NOTIFY, 5, 5);     // no button held: nothing
  send(GDK_BUTTON_PRESS, 10, 20, 3); // not the left button
  send(GDK_BUTTON_PRESS, 10, 20);
  send(GDK_MOTION_NOTIFY, 30, 40);
  send(GDK_BUTTON_RELEASE, 31, 41);
  auto got = touches();
  ASSERT_EQ(got.size(), 3u);
  // Action 0 is the first finger down, 2 a move and 1 the last finger up.
  int actions[] = {0, 2, 1};
  int xs[] = {10, 30, 31};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].action, actions[i]);
    EXPECT_EQ(got[i].count, 1);
    EXPECT_EQ(got[i].ids[0], 0);
    EXPECT_EQ(got[i].xs[0], xs[i]);
  }
  EXPECT_EQ(mouseIds, (std::vector<int32_t>{0, 0, 0}));
}

// Beside a touch-screen finger the mouse's finger takes the next slot, and
// its records say which id it has until it is up, its release included.
TEST_F(GameViewInput, TheMousesFingerIsMarkedByItsOwnId) {
  // The address points to no object; it only tells one finger from another, so the same value must
  // come with the finger's begin and end.
  auto* finger = reinterpret_cast<GdkEventSequence*>(0x10);
  send(GDK_TOUCH_BEGIN, 1, 1, 0, finger);
  send(GDK_BUTTON_PRESS, 10, 20);
  send(GDK_BUTTON_RELEASE, 10, 20);
  send(GDK_TOUCH_END, 1, 1, 0, finger);
  auto got = touches();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].ids[0], 1);
  EXPECT_EQ(got[2].ids[0], 1);
  EXPECT_EQ(mouseIds, (std::vector<int32_t>{-1, 1, 1, -1}));
}

TEST_F(GameViewInput, FingersAreTrackedBySlot) {
  auto* first = reinterpret_cast<GdkEventSequence*>(0x10);
  auto* second = reinterpret_cast<GdkEventSequence*>(0x20);
  send(GDK_TOUCH_BEGIN, 1, 1, 0, first);
  send(GDK_TOUCH_BEGIN, 2, 2, 0, second);
  send(GDK_TOUCH_UPDATE, 3, 3, 0, second);
  send(GDK_TOUCH_END, 4, 4, 0, first);
  send(GDK_TOUCH_END, 5, 5, 0, second);
  auto got = touches();
  ASSERT_EQ(got.size(), 5u);
  // Actions 5 and 6 are a finger going down or up while another is down. Such a record starts with
  // the finger that changed, a move with the lowest slot. The second finger keeps id 1 after the
  // first has left, so the final record has id 1, not 0.
  int actions[] = {0, 5, 2, 6, 1};
  int ids[] = {0, 1, 0, 0, 1};
  int xs[] = {1, 2, 1, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[i].action, actions[i]) << i;
    EXPECT_EQ(got[i].ids[0], ids[i]) << i;
    EXPECT_EQ(got[i].xs[0], xs[i]) << i;
    EXPECT_EQ(got[i].ids[got[i].count], -1) << i; // unused entries
  }
  EXPECT_EQ(mouseIds, std::vector<int32_t>(5, -1));
  // A move reports every finger down, the one that stood still included.
  EXPECT_EQ(got[2].count, 2);
  EXPECT_EQ(got[2].ids[1], 1);
  EXPECT_EQ(got[2].xs[1], 3);
}

TEST_F(GameViewInput, AnEleventhFingerIsLeftOutAndLosingTheFocusEndsTheRest) {
  // Counting starts at 1 so that no finger has a null sequence.
  for (uintptr_t finger = 1; finger <= 11; ++finger)
    send(GDK_TOUCH_BEGIN, 0, 0, 0, reinterpret_cast<GdkEventSequence*>(finger));
  send(GDK_TOUCH_UPDATE, 7, 7, 0, reinterpret_cast<GdkEventSequence*>(11));
  auto got = touches();
  // The eleventh finger's begin still gives a record, with no fingers in it, but its update gives
  // none: eleven records from twelve events.
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[10].action, 5);
  EXPECT_EQ(got[10].count, 0);
  GtkWidget* top = window->toplevel();
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
  gboolean handled = FALSE;
  g_signal_emit_by_name(top, "focus-out-event", event, &handled);
  gdk_event_free(event);
  got = touches();
  ASSERT_EQ(got.size(), 2u);
  // The ten tracked fingers end in two records: nine go together as action 6, then the last, id 9,
  // as action 1.
  EXPECT_EQ(got[0].action, 6);
  EXPECT_EQ(got[0].count, 9);
  EXPECT_EQ(got[1].action, 1);
  EXPECT_EQ(got[1].ids[0], 9);
}

} // namespace

namespace {

TEST_F(GameViewInput, MinimisingAndFocusAreReportedOncePerChange) {
  std::vector<std::string> seen;
  window->setBackgroundHandler([&](bool b) { seen.push_back(b ? "background" : "foreground"); });
  window->setActiveHandler([&](bool a) { seen.push_back(a ? "active" : "inactive"); });
  GtkWidget* top = window->toplevel();
  auto state = [&](GdkWindowState value) {
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    // Only the new state is set and the changed mask stays zero, so a change shows only against
    // the state before.
    event->window_state.new_window_state = value;
    gboolean handled = FALSE;
    g_signal_emit_by_name(top, "window-state-event", event, &handled);
    gdk_event_free(event);
  };
  auto focus = [&](bool in) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    event->focus_change.in = in;
    gboolean handled = FALSE;
    g_signal_emit_by_name(top, in ? "focus-in-event" : "focus-out-event", event, &handled);
    gdk_event_free(event);
  };
  focus(false);
  state(GDK_WINDOW_STATE_ICONIFIED);
  state(GDK_WINDOW_STATE_ICONIFIED);
  state(GDK_WINDOW_STATE_FOCUSED);
  focus(true);
  // Five events give four reports: the repeated iconified state adds nothing, and the focused
  // state brings the window to the foreground without making it active, which takes the focus-in
  // event.
  EXPECT_EQ(seen, (std::vector<std::string>{"inactive", "background", "foreground", "active"}));
}

} // namespace
