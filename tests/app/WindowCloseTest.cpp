// The window manager's close request ends the morix program cleanly in
// both thread modes, a script that never returns cut by the stop. A busy game stopped at any moment, by a signal or the close
// button, ends cleanly with its last frame written.
#include "BackgroundProgram.h"
#include "BusyGame.h"
#include "servers/LoopbackHttpServer.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
                                         CloseCase{"hang", "STUCK", 1, 0},
                                         CloseCase{"hang", "STUCK", 2, 0}));

// Seeded moments after the game runs, both thread modes, the last frame
// written as the program stops: SIGTERM, SIGINT or the close button.
TEST(WindowStop, AStopAtAnyMomentOfABusyGameEndsCleanly) {
  zelo::test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  zelo::test::ScratchDir game;
  zelo::test::writeBusyGame(game, server.url("/blob/8000000?rate=2000000"));
  std::vector<int> moments = zelo::test::stopMoments(78, 6);
  for (size_t i = 0; i < moments.size(); ++i) {
    int mode = 1 + static_cast<int>(i % 2);
    int way = static_cast<int>(i % 3); // 0 SIGTERM, 1 the close button, 2 SIGINT
    SCOPED_TRACE("mode " + std::to_string(mode) + " way " + std::to_string(way) + " after " +
                 std::to_string(moments[i]) + " ms");
    std::string shot = game.file("shot" + std::to_string(i) + ".png");
    BackgroundProgram program(game.path() + " --window --size 320x240 --thread-mode " + std::to_string(mode) +
                              " --screenshot " + shot);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitFor("GAME RUNNING")) << program.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(moments[i]));
    if (way == 1) {
      zelo::test::ProgramWindow shown;
      ASSERT_TRUE(shown.ok());
      sendCloseRequest(shown.display(), shown.window());
    } else {
      kill(program.pid(), way == 0 ? SIGTERM : SIGINT);
    }
    EXPECT_EQ(program.exitStatus(), 0) << program.output();
    EXPECT_TRUE(std::filesystem::exists(shot)) << program.output();
    EXPECT_EQ(program.count("still running as the program ends"), 0) << program.output();
  }
}

} // namespace
