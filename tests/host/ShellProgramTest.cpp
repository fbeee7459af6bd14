// The host shell as a game reaches it in the morix program: native classes
// by name, the screen capture and the memory warning (SIGUSR1).
#include "RunProgram.h"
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
}

} // namespace
