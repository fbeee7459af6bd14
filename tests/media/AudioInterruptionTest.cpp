// The host's audio-session interruption, on the engine as the program sets
// it up: paused music comes back when the interruption ends, stopped or
// muted music does not.
#include "JMMediaLayer.h"
#include "LoadingEngine.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zelo {
namespace {

// A missing alert reads as -1, and text that does not begin with a number reads as 0, as atof
// gives it.
double alertNumber(test::LoadingEngine& engine, const std::string& prefix) {
  std::string text = engine.alertOf(prefix);
  return text == "<none>" ? -1 : std::atof(text.c_str());
}

// Checks before each frame, so an alert already there costs no frames; the last check catches one
// raised by the final frame.
bool runUntil(test::LoadingEngine& engine, const std::string& prefix, int limit = 300) {
  for (int i = 0; i < limit && !engine.hasAlert(prefix); ++i) engine.runFrames(1);
  return engine.hasAlert(prefix);
}

// The frames after the end give music that came back time to move its currentTime, which the
// callers compare.
void interrupt(test::LoadingEngine& engine) {
  engine.runtime().audioInterruption(true);
  engine.runFrames(5);
  engine.runtime().audioInterruption(false);
  engine.runFrames(40);
}

TEST(AudioInterruptionTest, PausedMusicComesBackStoppedAndMutedMusicDoesNot) {
  installMediaLayer();
  test::SineSpec spec;
  spec.rate = 44100;
  spec.seconds = 6;
  test::Bytes mp3 = test::makeSineMp3(spec);
  test::LoadingEngine engine(2, {{"long.mp3", std::string(mp3.begin(), mp3.end())},
                                 {"main.js", R"(
    var m = window.m = new Audio('long.mp3');
    m.addEventListener('canplaythrough', function () {
      m.play();
      setTimeout(function () { m.pause(); alert('PAUSED ' + m.currentTime); }, 500);
    });
  )"}});
  ASSERT_TRUE(runUntil(engine, "PAUSED"));
  double paused = alertNumber(engine, "PAUSED");
  interrupt(engine);
  // RESUMED is read before the stop, in the same script, so waiting for STOPPED covers both
  // alerts.
  engine.runtime().runJS("alert('RESUMED ' + m.currentTime); m._native.stop();"
                         "alert('STOPPED ' + m.currentTime)");
  ASSERT_TRUE(runUntil(engine, "STOPPED"));
  // Paused at 0.5, say, the music must read above 0.8, so a position that merely stayed put fails.
  EXPECT_GT(alertNumber(engine, "RESUMED"), paused + 0.3);
  interrupt(engine);
  // AFTER STOP is read before play() can move the time. Playing and pausing while muted then
  // repeats the first case with muting added.
  engine.runtime().runJS("alert('AFTER STOP ' + m.currentTime);"
                         "m.muted = true; m.play(); m.pause(); alert('MUTED ' + m.currentTime)");
  ASSERT_TRUE(runUntil(engine, "MUTED"));
  EXPECT_EQ(engine.alertOf("AFTER STOP"), engine.alertOf("STOPPED"));
  interrupt(engine);
  engine.runtime().runJS("alert('AFTER MUTE ' + m.currentTime)");
  ASSERT_TRUE(runUntil(engine, "AFTER MUTE"));
  EXPECT_EQ(engine.alertOf("AFTER MUTE"), engine.alertOf("MUTED"));
}

} // namespace
} // namespace zelo
