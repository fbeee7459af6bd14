// The broken games of BrokenGames.h run headless.
#include "BrokenGames.h"

namespace zelo::test {
namespace {

class BrokenGamesHeadless : public testing::TestWithParam<BrokenGame> {};

TEST_P(BrokenGamesHeadless, StandardErrorSaysWhatBrokeOnceAndTheExitStatusNamesIt) {
  expectBrokenGameReported(GetParam(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenGamesHeadless, testing::ValuesIn(kBrokenGames), brokenGameName);

} // namespace
} // namespace zelo::test

namespace zelo::test {
namespace {

// Levels 4 and 5 show the log's errors and warnings in the alert dialog;
// they are written once, as log lines, and are not the game's alerts.
TEST(LogLevels, FourAndFiveAddNoAlertsOfTheGames) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/main.js", "console.log('start');\nboom();\n");
  for (const char* level : {"3", "5"}) {
    SCOPED_TRACE(level);
    int status = -1;
    std::string output = runProgramOutput(MORIX_PROGRAM, dir.file("game") + " --frames 20 --cache " +
                                                             dir.file("cache") + " --log-level " + level,
                                          status);
    EXPECT_EQ(countOf(output, "[alert] "), 1u) << output;
    EXPECT_EQ(countOf(output, "morix: stopped after 20 frames, 1 alerts"), 1u) << output;
    EXPECT_EQ(countOf(output, "\nstart\n"), 1u) << output;
  }
}

} // namespace
} // namespace zelo::test
