// A click in the morix program's window, made through the display server,
// reaches the game's touch handler as one finger down and up. The game
// waits out the launch overlay's fade before it says it is ready.
#include "ScratchDir.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool waitFor(const std::string& path, const std::string& text) {
  for (int i = 0; i < 400; ++i) {
    if (readFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The top-level window named name, searched from the root down.
Window findWindow(Display* display, Window window, const char* name) {
  char* title = nullptr;
  if (XFetchName(display, window, &title) && title) {
    bool same = std::string(title) == name;
    XFree(title);
    if (same) return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = findWindow(display, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

TEST(WindowClick, AClickReachesTheGameAsOneFinger) {
  zelo::test::ScratchDir dir;
  std::string log = dir.file("log"), pidFile = dir.file("pid");
  std::string command = std::string(MORIX_PROGRAM) + " " + MORIX_TEST_DATA_DIR +
                        "/games/click --window --size 200x150 --frames 1200 --cache " + dir.file("cache") +
                        " > " + log + " 2>&1 & echo $! > " + pidFile;
  ASSERT_EQ(system(command.c_str()), 0);
  ASSERT_TRUE(waitFor(log, "READY")) << readFile(log);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window window = findWindow(display, DefaultRootWindow(display), "morix");
  ASSERT_NE(window, 0u);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XTestFakeMotionEvent(display, -1, x + 40, y + 30, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeMotionEvent(display, -1, x + 80, y + 60, 20);
  XTestFakeButtonEvent(display, 1, False, 20);
  XFlush(display);
  bool up = waitFor(log, "TOUCH 1 ");
  XCloseDisplay(display);
  kill(std::stoi(readFile(pidFile)), SIGTERM);
  ASSERT_TRUE(up) << readFile(log);
  std::string output = readFile(log);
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
