// While an alert of the program is up over the game, the keys and the
// mouse are held alike: neither a key, a click beside the alert nor the
// wheel reaches the page; once Enter has closed it, all of them do. In
// both thread modes, under a window manager.
#include "BackgroundProgram.h"
#include "WindowManager.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;
using zelo::test::eventLines;

class WindowAlertInput : public testing::TestWithParam<int> {};

// The page throws once it is ready (the alert shows the error) and logs
// every key down, mouse press and wheel turn that reaches it.
const char* kThrowingPage =
    "morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');\n"
    "var c = document.createElement('canvas'); c.width = 400; c.height = 300; document.body.appendChild(c);\n"
    "var g = c.getContext('2d'), n = 0;\n"
    "(function frame() { requestAnimationFrame(frame); g.fillStyle = '#0a0'; g.fillRect(0, 0, 400, 300);\n"
    "  if (++n === 100) { console.log('THROWING'); player.move(); } })();\n"
    "['keydown', 'mousedown', 'wheel'].forEach(function (type) { window.addEventListener(type, function (e) {\n"
    "  console.log('EV ' + type + (e.code ? ' ' + e.code : '')); }); });\n";

TEST_P(WindowAlertInput, KeysAndTheMouseAreHeldAlikeWhileTheAlertIsUp) {
  zelo::test::WindowManager manager;
  ASSERT_TRUE(manager.managing());
  zelo::test::ScratchDir dir;
  dir.write("main.js", kThrowingPage);
  BackgroundProgram program(dir.path() + " --window --size 400x300 --frames 100000 --thread-mode " +
                            std::to_string(GetParam()));
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("exception info")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  zelo::test::activateWindow(display, shown.window());
  XSetInputFocus(display, shown.window(), RevertToParent, CurrentTime);
  XSync(display, False);
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  settle();
  auto input = [&](KeySym key) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 10);
    XFlush(display);
    settle();
    zelo::test::clickAt(shown, 20, 20);
    settle();
    zelo::test::clickAt(shown, 20, 20, 5);
    settle();
  };
  input(XK_a);
  EXPECT_EQ(eventLines(program.output()), std::vector<std::string>{}) << program.output();
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), True, 0);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), False, 10);
  XFlush(display);
  settle();
  input(XK_b);
  ASSERT_TRUE(program.waitFor("EV wheel")) << program.output();
  EXPECT_EQ(eventLines(program.output()), (std::vector<std::string>{"keydown KeyB", "mousedown", "wheel"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowAlertInput, testing::Values(1, 2));

} // namespace
