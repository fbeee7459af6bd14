// The window manager's close request ends the morix program in both thread
// modes: cleanly when the script is well, through the stop signal's forced
// end (status 128 + SIGTERM, after its grace time) when the script never
// returns.
#include "BackgroundProgram.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using zelo::test::BackgroundProgram;

// What a window manager sends when the close button is pressed.
void sendCloseRequest(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

struct CloseCase {
  const char* game;
  const char* ready;
  int threadMode;
  int status;
};

class WindowClose : public testing::TestWithParam<CloseCase> {};

TEST_P(WindowClose, EndsTheProgram) {
  const CloseCase& c = GetParam();
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) + "/games/" + c.game +
                            " --window --size 200x150 --frames 100000 --thread-mode " +
                            std::to_string(c.threadMode));
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor(c.ready)) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  sendCloseRequest(shown.display(), shown.window());
  EXPECT_EQ(program.exitStatus(), c.status) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowClose,
                         testing::Values(CloseCase{"click", "READY", 1, 0},
                                         CloseCase{"click", "READY", 2, 0},
                                         CloseCase{"hang", "STUCK", 1, 128 + SIGTERM},
                                         CloseCase{"hang", "STUCK", 2, 128 + SIGTERM}));

} // namespace
