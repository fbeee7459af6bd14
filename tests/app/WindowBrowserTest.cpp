// The browser layer in the morix program's window: a page takes the mouse
// as a desktop browser's, and a game that has stopped
// drawing costs the window no further paints and no frame cycles.
#include "BackgroundProgram.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

std::string gamePath(const char* name) { return std::string(MORIX_TEST_DATA_DIR) + "/games/" + name; }

using zelo::test::eventLines;

// The mousebuttons page in the window, in the thread mode of the case.
class BrowserWindow : public testing::TestWithParam<int> {
protected:
  BrowserWindow()
      : m_program(gamePath("mousebuttons") + " --window --size 200x150 --frames 100000 --thread-mode " +
                  std::to_string(GetParam())) {}
  // Once the page says it is ready, the window it is shown in.
  void waitForTheWindow() {
    ASSERT_TRUE(m_program.started());
    ASSERT_TRUE(m_program.waitFor("READY")) << m_program.output();
    m_shown = std::make_unique<zelo::test::ProgramWindow>();
    ASSERT_TRUE(m_shown->ok());
  }
  BackgroundProgram m_program;
  std::unique_ptr<zelo::test::ProgramWindow> m_shown;
};

// Each button of the window's mouse reaches the page as a desktop
// browser's: pointer events of pointerType "mouse", mouse events, then a
// click for the left button, an auxclick for the others, the context menu
// on the right button's press, and no touches.
TEST_P(BrowserWindow, EachMouseButtonArrivesAsADesktopBrowsersMouse) {
  ASSERT_NO_FATAL_FAILURE(waitForTheWindow());
  BackgroundProgram& program = m_program;
  const zelo::test::ProgramWindow& shown = *m_shown;
  struct Row {
    unsigned button; // the display server's
    int x, y;
    std::vector<std::string> expected;
  } rows[] = {
      {1, 40, 30, {"pointerdown mouse button 0 40,30", "mousedown button 0 40,30", "pointerup mouse button 0 40,30",
                   "mouseup button 0 40,30", "click button 0 40,30"}},
      {2, 150, 60, {"pointerdown mouse button 1 150,60", "mousedown button 1 150,60",
                    "pointerup mouse button 1 150,60", "mouseup button 1 150,60", "auxclick button 1 150,60"}},
      {3, 20, 100, {"pointerdown mouse button 2 20,100", "mousedown button 2 20,100", "contextmenu button 2 20,100",
                    "pointerup mouse button 2 20,100", "mouseup button 2 20,100", "auxclick button 2 20,100"}},
  };
  size_t seen = 0;
  for (const Row& row : rows) {
    zelo::test::clickAt(shown, row.x, row.y, row.button);
    ASSERT_TRUE(program.waitFor("EV " + row.expected.back())) << program.output();
    auto lines = eventLines(program.output());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(seen), lines.end()), row.expected)
        << "button " << row.button;
    seen = lines.size();
  }
}

// An element written for touch screens, with no pointer or mouse listener
// on its way to the window, gets the left button as the first finger, as a
// phone simulator gives it; the other buttons give it nothing.
TEST_P(BrowserWindow, APadThatTakesTouchesAloneGetsTheLeftButtonAsItsFirstFinger) {
  ASSERT_NO_FATAL_FAILURE(waitForTheWindow());
  BackgroundProgram& program = m_program;
  const zelo::test::ProgramWindow& shown = *m_shown;
  zelo::test::clickAt(shown, 170, 120, 3);
  zelo::test::clickAt(shown, 180, 130, 1);
  ASSERT_TRUE(program.waitFor("EV pad touchend")) << program.output();
  EXPECT_EQ(eventLines(program.output()),
            (std::vector<std::string>{"pad touchstart 0 180,130 held 1", "pad touchend 0 180,130 held 0"}));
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
