// A click in the morix program's window, made through the display server,
// reaches the game's touch handler as one finger down and up. The game
// waits out the launch overlay's fade before it says it is ready.
#include "BackgroundProgram.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using zelo::test::BackgroundProgram;

TEST(WindowClick, AClickReachesTheGameAsOneFinger) {
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) +
                            "/games/click --window --size 200x150 --frames 1200");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, shown.window(), DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XTestFakeMotionEvent(display, -1, x + 40, y + 30, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeMotionEvent(display, -1, x + 80, y + 60, 20);
  XTestFakeButtonEvent(display, 1, False, 20);
  XFlush(display);
  ASSERT_TRUE(program.waitFor("TOUCH 1 ")) << program.output();
  std::string output = program.output();
  // The game view's place in the window is GTK's; the way between press
  // and release is the click's.
  size_t down = output.find("TOUCH 0 0 "), release = output.find("TOUCH 1 0 ", down);
  ASSERT_NE(release, std::string::npos) << output;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(sscanf(output.c_str() + down, "TOUCH 0 0 %d,%d", &x0, &y0), 2);
  ASSERT_EQ(sscanf(output.c_str() + release, "TOUCH 1 0 %d,%d", &x1, &y1), 2);
  EXPECT_EQ(x1 - x0, 40);
  EXPECT_EQ(y1 - y0, 30);
}

} // namespace
