// The browser layer in the morix program's window: a page written for
// phones takes the left button as a finger, and a game that has stopped
// drawing costs the window no further paints and no frame cycles.
#include "BackgroundProgram.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

std::string gamePath(const char* name) { return std::string(MORIX_TEST_DATA_DIR) + "/games/" + name; }

using zelo::test::eventLines;

class BrowserWindow : public testing::TestWithParam<int> {};

// A tap is touchstart and touchend, then the mouse events a phone browser
// sends after it; none after a touch the page cancelled.
TEST_P(BrowserWindow, TheLeftButtonIsTheFirstFinger) {
  BackgroundProgram program(gamePath("touchonly") + " --window --size 200x150 --frames 100000 "
                            "--thread-mode " + std::to_string(GetParam()));
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  zelo::test::clickAt(shown, 40, 30);
  ASSERT_TRUE(program.waitFor("EV click")) << program.output();
  zelo::test::clickAt(shown, 150, 60);
  zelo::test::clickAt(shown, 20, 10);
  ASSERT_TRUE(program.waitFor("EV click 20,10")) << program.output();
  std::vector<std::string> expected = {
      "touchstart 40,30", "touchend 40,30", "mousedown 40,30", "mouseup 40,30", "click 40,30",
      "touchstart 150,60", "touchend 150,60",
      "touchstart 20,10", "touchend 20,10", "mousedown 20,10", "mouseup 20,10", "click 20,10"};
  EXPECT_EQ(eventLines(program.output()), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserWindow, testing::Values(1, 2));

// Once its last frame is shown and the launch overlay has gone (two
// seconds), a game that draws nothing more gets no further paint.
TEST(IdleWindow, PaintsNothingOnceTheGameStopsDrawing) {
  BackgroundProgram program(gamePath("idle") + " --window --size 200x150 --frames 100000",
                            "MORIX_LOG_PRESENTS=1");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("TICK 12")) << program.output();
  int settled = program.count("morix: present ");
  ASSERT_TRUE(program.waitFor("TICK 24")) << program.output();
  EXPECT_GE(settled, 1);
  EXPECT_EQ(program.count("morix: present "), settled) << program.output();
}

// The display's frame clock stops once the game has shown nothing new for
// a while, and the game's timers go on without it.
TEST(IdleWindow, TheFrameClockRestsWhileTimersGoOn) {
  BackgroundProgram program(gamePath("idle") + " --window --size 200x150 --frames 100000",
                            "MORIX_LOG_PRESENTS=1");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("morix: frame clock rests")) << program.output();
  int restarts = program.count("morix: frame clock runs");
  size_t rested = program.output().find("morix: frame clock rests");
  int ticks = program.count("TICK ");
  ASSERT_TRUE(program.waitForOutput([&](const std::string& log) {
    return log.find("TICK ", rested) != std::string::npos && program.count("TICK ") >= ticks + 4;
  })) << program.output();
  EXPECT_EQ(program.count("morix: frame clock runs"), restarts) << program.output();
  EXPECT_EQ(program.count("morix: frame clock rests"), 1) << program.output();
}

} // namespace
