// Touch records played from a file (--input) reach a game run by the morix
// program without a window, in file order and at their frames.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the
// program finds the whole text on disk. The file is called input because the errors searched for
// below contain that name and a line number.
std::string runWithInput(zelo::test::ScratchDir& dir, const std::string& input) {
  std::ofstream(dir.file("input")) << input;
  return zelo::test::runProgram(MORIX_PROGRAM, std::string(MORIX_TEST_DATA_DIR) +
                                                   "/games/touch --frames 40 --size 64x48 --cache " +
                                                   dir.file("cache") + " --input " + dir.file("input"));
}

TEST(InputFileProgram, RecordsReachTheGameInOrder) {
  zelo::test::ScratchDir dir;
  // A record is a frame, an action, then ID X Y for each touch: "14 2 0 25 30 1 50 40" moves
  // fingers 0 and 1 at frame 14 and gives two touchmove lines. The comment line and the blank line
  // give none.
  std::string output = runWithInput(dir,
                                    "# two fingers, one moves, both lift\n"
                                    "10 0 0 5 6\n"
                                    "\n"
                                    "12 5 1 30 20\n"
                                    "14 2 0 25 30 1 50 40\n"
                                    "16 6 0 25 30\n"
                                    "18 1 1 50 40\n");
  size_t at = 0;
  for (const char* expected :
       {"T touchstart 0@5,6 held 1", "T touchstart 1@30,20 held 2", "T touchmove 0@25,30 held 2",
        "T touchmove 1@50,40 held 2", "T touchend 0@25,30 held 1", "T touchend 1@50,40 held 0", "stopped after 40 frames"}) {
    // Each search starts where the previous match began, so the lines must come in this order,
    // while other output may stand between them.
    size_t found = output.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << "\n" << output;
    at = found;
  }
}

TEST(InputFileProgram, ABadLineStopsTheProgramBeforeItRuns) {
  zelo::test::ScratchDir dir;
  for (const auto& [input, why] : std::vector<std::pair<std::string, std::string>>{
           {"10 0 0 5 6\n10 3 0 5 6\n", "input:2: the action is 0, 1, 2, 5 or 6"},
           {"x 0 0 5 6\n", "input:1: a frame number (0 or more) comes first"},
           {"1 2 0 1 1 1 1 1 2 1 1 3 1 1 4 1 1 5 1 1 6 1 1 7 1 1 8 1 1 9 1 1 9 1 1\n",
            "input:1: a record holds at most 10 touches"},
           {"1 0 10 1 1\n", "input:1: a touch id is -1 to 9"},
           {"1 0 0 1\n", "input:1: each touch is ID X Y in whole points"}}) {
    // Opening the stream again truncates the file, so no text of the previous case is left in it.
    std::string output = runWithInput(dir, input);
    EXPECT_NE(output.find(why), std::string::npos) << input << "\n" << output;
    // A finished run prints this text, as the test above shows; its absence tells that no frames
    // were played to the end.
    EXPECT_EQ(output.find("stopped after"), std::string::npos) << output;
  }
}

} // namespace
