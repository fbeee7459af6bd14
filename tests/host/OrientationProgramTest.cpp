// A game's orientation requests in the morix program: the view's aspect
// turns, the host remembers the orientation asked for, and the game is told
// the new size. The test machine has no motion sensor, which the game's
// switching it on reports.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OrientationProgram, RequestsTurnTheViewAndTheSensorReportsItsAbsence) {
  zelo::test::ScratchDir dir;
  std::string output = zelo::test::runProgram(
      MORIX_PROGRAM, std::string(MORIX_TEST_DATA_DIR) + "/games/orient --frames 40 --size 64x48 --cache " +
                         dir.file("cache"));
  // The host's turns and the game's resizes each in order; the two run on
  // different threads.
  for (auto steps : {std::vector<const char*>{"orientation 1: screen 48x64", "orientation 3: screen 64x48"},
                     std::vector<const char*>{"RESIZE 48x64", "RESIZE 64x48", "EXIT 0"},
                     std::vector<const char*>{"host request sensor on",
                                              "This device do not support deviceMotion"}}) {
    size_t at = 0;
    for (const char* expected : steps) {
      size_t found = output.find(expected, at);
      ASSERT_NE(found, std::string::npos) << expected << "\n" << output;
      at = found;
    }
  }
}

} // namespace
