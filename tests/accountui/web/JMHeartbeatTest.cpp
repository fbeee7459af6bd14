/*
 * Checks when the online-time heartbeat reports, stops and restarts, without waiting for real
 * minutes. ManualTimer stands in for the repeating timer and fires ticks as step() moves its
 * clock; a tick posts a report to the loopback server, whose answer decides whether the stop
 * callback runs. Replies arrive over the main queue, so a test steps first, then settles, then
 * counts the requests in the server's log.
 */
#include "AccountHarness.h"
#include "JMHeartbeat.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// One repeating timer at a time, stepped by hand.
struct ManualTimer {
  double now = 0;
  // Time of the next tick on the manual clock; negative means that no timer is running.
  double next = -1;
  double interval = 0;
  JMHeartbeat::Tick tick;
  int started = 0;
  int cancelled = 0;

  JMHeartbeat::StartRepeating starter() {
    return [this](double first, double every, JMHeartbeat::Tick t) {
      ++started;
      next = now + first;
      interval = every;
      tick = std::move(t);
      // The returned function is the cancel handle, and it must not outlive this timer.
      return [this] {
        ++cancelled;
        next = -1;
      };
    };
  }
  void step(double seconds) {
    double until = now + seconds;
    while (next >= 0 && next <= until) {
      now = next;
      // Moved on before the tick runs, so that a cancel made inside the tick sets next to -1 and
      // ends the loop.
      next += interval;
      tick();
    }
    now = until;
  }
};

struct HeartbeatFixture : testing::Test {
  test::AccountHarness harness;
  ManualTimer timer;
  int stops = 0;
  // Declared after the harness and the timer because its callbacks use both.
  JMHeartbeat heartbeat{timer.starter(),
                        [this](JMHeartbeat::Stop stop) {
                          harness.platform().login().doUploadUserOlineTimeBlock([stop](const JMJson&) { stop(); });
                        },
                        [this] { ++stops; }};

  size_t reports() {
    size_t count = 0;
    for (const JMJson& entry : harness.server().log()) count += entry["path"] == "/sdkapicoupon2/login/setTime";
    return count;
  }
  void settle() { ASSERT_TRUE(harness.settle()); }
};

TEST_F(HeartbeatFixture, FirstReportLeaves120SecondsAfterTheStart) {
  harness.session().setUserName(std::string("player1"));
  heartbeat.startTimer();
  timer.step(0);
  timer.step(119);
  settle();
  EXPECT_EQ(reports(), 0u);
  timer.step(1);
  settle();
  ASSERT_EQ(reports(), 1u);
  JMJson sent = harness.server().lastRequest("login/setTime");
  EXPECT_EQ(sent["params"]["n"], "player1");
  EXPECT_EQ(sent["params"]["g"], "g7");
  // From 120 to 360 seconds the ticks at 240 and 360 fall due, which makes three reports with the
  // first.
  timer.step(240);
  settle();
  EXPECT_EQ(reports(), 3u) << "an answer other than -2 keeps the timer";
  EXPECT_TRUE(heartbeat.isRunning());
  EXPECT_EQ(stops, 0);
}

TEST_F(HeartbeatFixture, MinusTwoCancelsTheTimerAndStops) {
  harness.server().reply("login/setTime", {{"z", -2}, {"b", "time is up"}});
  heartbeat.startTimer();
  timer.step(120);
  // The stop comes with the server's reply, not with the tick, so the queue has to run until it
  // arrives.
  harness.mainQueue().runUntil([&] { return stops > 0; }, std::chrono::seconds(10));
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(heartbeat.isRunning());
  timer.step(600);
  settle();
  EXPECT_EQ(reports(), 1u);
}

TEST_F(HeartbeatFixture, StartingAgainCancelsTheRunningTimer) {
  heartbeat.startTimer();
  timer.step(100);
  heartbeat.startTimer();
  EXPECT_EQ(timer.cancelled, 1);
  EXPECT_EQ(timer.started, 2);
  // The restart at 100 puts the first tick at 220; the clock now reads 200, and 20 more seconds
  // reach it.
  timer.step(100);
  settle();
  EXPECT_EQ(reports(), 0u) << "the count starts again with the new timer";
  timer.step(20);
  settle();
  EXPECT_EQ(reports(), 1u);
  heartbeat.cancel();
  EXPECT_EQ(timer.cancelled, 2);
}

} // namespace
} // namespace zelo
