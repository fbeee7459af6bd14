// The host shell as a game reaches it in the morix program: native classes
// by name, the screen capture, the memory warning (SIGUSR1) and the order
// of the start-up.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellProgram, NativeClassesCaptureAndMemoryWarningReachTheGame) {
  zelo::test::ScratchDir dir;
  std::string log = dir.file("log");
  std::string morix = std::string(MORIX_PROGRAM) + " " + MORIX_TEST_DATA_DIR +
                      "/games/shell --frames 400 --size 64x48 --cache " + dir.file("cache");
  // The warning is sent once the game counts collections.
  std::string script = morix + " > " + log + " 2>&1 & pid=$!; i=0; "
                       "until grep -q ARMED " + log + " || [ $i -gt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                       "kill -USR1 $pid; wait $pid; echo rc=$?; cat " + log;
  std::string output = zelo::test::runProgram("sh", "-c '" + script + "'");
  for (const char* expected : {"[alert] TOAST {}", "[alert] NOBODY {}",
                               "[alert] CAPTURE 64x48 12288 0,255,0,255", "[alert] GC 2", "rc=0"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  EXPECT_EQ(output.find("GC 3"), std::string::npos) << output;
  EXPECT_NE(output.find("can not find class [Nobody]"), std::string::npos) << output;

  // Start-up: the engine first, then the application's own steps in order.
  size_t at = 0;
  for (const char* step : {"=============onGLReady", "launch overlay over the game view",
                           "statistics: splash sp.png", "channel: init",
                           "channel: config value com.tarvolo.channel",
                           "statistics: init with channel 1200"}) {
    size_t found = output.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << "\n" << output;
    at = found;
  }
}

} // namespace
