// Touch callbacks to engine records: slots, actions, the eleventh finger
// and a cancelled gesture.
#include "JMTouchTracker.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zelo {
namespace {

using T = JMTouchTracker;

// "action: id x y, id x y" with unused entries checked to be -1/-100.
std::string describe(const std::vector<JMRawTouches>& records) {
  std::ostringstream out;
  for (const auto& r : records) {
    out << r.action << ":";
    for (int i = 0; i < r.count; ++i) out << " " << r.ids[i] << " " << r.xs[i] << " " << r.ys[i] << ",";
    // A leftover value in an unused entry changes the text, so each comparison also checks the
    // entries past count.
    for (int i = r.count; i < 10; ++i)
      if (r.ids[i] != -1 || r.xs[i] != -100 || r.ys[i] != -100) out << " [unused " << i << " set]";
    out << ";";
  }
  return out.str();
}

TEST(JMTouchTracker, TwoFingersInOneEventThenMoveAndLift) {
  T tracker;
  // Keys 7 and 8 get slots 0 and 1. Each new finger has its own record: action 0 for the first, 5
  // for one that joins.
  EXPECT_EQ(describe(tracker.began({{7, 1, 2, T::kBegan}, {8, 3, 4, T::kBegan}})),
            "0: 0 1 2,;5: 1 3 4,;");
  // A move is a single record with every tracked finger, including the one that stood still.
  EXPECT_EQ(describe(tracker.moved({{7, 5, 6, T::kMoved}, {8, 3, 4, T::kStationary}})),
            "2: 0 5 6, 1 3 4,;");
  // Action 6 lifts a finger while others stay down; the last one to lift gives action 1. Slot 1
  // keeps its number after slot 0 is freed.
  EXPECT_EQ(describe(tracker.ended({{7, 5, 6, T::kEnded}, {8, 3, 4, T::kStationary}})), "6: 0 5 6,;");
  EXPECT_EQ(describe(tracker.ended({{8, 9, 9, T::kEnded}})), "1: 1 9 9,;");
  EXPECT_EQ(tracker.count(), 0);
}

TEST(JMTouchTracker, AnEleventhFingerIsNotReportedAndMovesReportTen) {
  T tracker;
  std::vector<T::Touch> all;
  for (uint64_t key = 0; key < 10; ++key) all.push_back({key, 0, 0, T::kBegan});
  tracker.began(all);
  all.push_back({10, 50, 50, T::kBegan});
  // The ten known keys come again as begun but give no new records. The eleventh finds no slot,
  // and its record holds no touches.
  EXPECT_EQ(describe(tracker.began(all)), "5:;");
  EXPECT_FALSE(tracker.tracks(10));
  auto moved = tracker.moved(all);
  EXPECT_EQ(moved[0].count, 10);
  EXPECT_EQ(moved[0].ids[9], 9);
}

TEST(JMTouchTracker, AFreedSlotIsTakenAgainAndCancelEndsEveryPhase) {
  T tracker;
  tracker.began({{1, 0, 0, T::kBegan}});
  tracker.began({{1, 0, 0, T::kStationary}, {2, 0, 0, T::kBegan}});
  tracker.ended({{1, 0, 0, T::kEnded}, {2, 0, 0, T::kStationary}});
  // Key 1 has freed slot 0, so key 3 takes it while key 2 stays in slot 1.
  EXPECT_EQ(describe(tracker.began({{2, 0, 0, T::kStationary}, {3, 4, 4, T::kBegan}})), "5: 0 4 4,;");
  // Cancelling ends fingers whatever their phase, one record each, and the last one closes the
  // gesture with action 1.
  EXPECT_EQ(describe(tracker.cancelled({{2, 1, 1, T::kStationary}, {3, 2, 2, T::kMoved}})),
            "6: 1 1 1,;1: 0 2 2,;");
}

TEST(JMTouchTracker, AnUnknownEndingFingerResetsTheTableAndClosesTheGesture) {
  T tracker;
  tracker.began({{1, 0, 0, T::kBegan}});
  // Key 9 was never begun. One closing record with the id -1 is sent, and key 1 is forgotten too,
  // as the count of 0 shows.
  EXPECT_EQ(describe(tracker.ended({{9, 3, 3, T::kEnded}})), "1: -1 -100 -100,;");
  EXPECT_EQ(tracker.count(), 0);
}

} // namespace
} // namespace zelo
