// Minimising the morix program's window through the window manager hides
// the page (visibilitychange, the window's blur) and stops the paints;
// bringing it back shows the page again, in both thread modes.
#include "BackgroundProgram.h"
#include "WindowManager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using zelo::test::BackgroundProgram;

class WindowVisibility : public testing::TestWithParam<int> {};

TEST_P(WindowVisibility, MinimisedIsHidden) {
  zelo::test::WindowManager manager;
  ASSERT_TRUE(manager.managing());
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) +
                                "/games/visibility --window --size 200x150 --frames 100000 "
                                "--thread-mode " + std::to_string(GetParam()),
                            "MORIX_LOG_PRESENTS=1");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY")) << program.output();
  ASSERT_TRUE(program.waitFor("morix: present ")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();

  XIconifyWindow(display, shown.window(), DefaultScreen(display));
  XFlush(display);
  ASSERT_TRUE(program.waitFor("EV visibilitychange hidden true")) << program.output();
  EXPECT_TRUE(program.waitFor("EV blur")) << program.output();
  // The animation frames the page has run, by its last tick.
  auto draws = [&program] {
    std::string output = program.output();
    size_t last = output.rfind("DRAWS ");
    return last == std::string::npos ? -1 : std::atoi(output.c_str() + last + 6);
  };
  // Timers go on while minimised; animation frames stop, as in a browser,
  // and nothing is painted.
  int ticks = program.count("TICK ");
  ASSERT_TRUE(program.waitFor("TICK " + std::to_string(ticks + 2) + "\n")) << program.output();
  int painted = program.count("morix: present ");
  int drawn = draws();
  ASSERT_TRUE(program.waitFor("TICK " + std::to_string(ticks + 6) + "\n")) << program.output();
  EXPECT_EQ(program.count("morix: present "), painted) << program.output();
  EXPECT_EQ(draws(), drawn) << program.output();

  zelo::test::activateWindow(display, shown.window());
  ASSERT_TRUE(program.waitFor("EV visibilitychange visible false")) << program.output();
  EXPECT_TRUE(program.waitForOutput([&](const std::string&) {
    return program.count("morix: present ") > painted && draws() > drawn;
  })) << program.output();
  EXPECT_EQ(program.count("EV visibilitychange"), 2) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowVisibility, testing::Values(1, 2));

} // namespace
