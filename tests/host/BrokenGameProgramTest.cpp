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
    EXPECT_EQ(countOf(output, "morix: stopped after 20 frames, 1 alert"), 1u) << output;
    EXPECT_EQ(countOf(output, "\nstart\n"), 1u) << output;
  }
}

// A small game on a machine with sound: level 2 writes the game's warning
// and error and the stop line, nothing of the engine's; level 0 nothing at
// all; the default adds the game's console.log and the engine's information,
// never an error or a warning the game did not cause, and sends nothing.
class SmallGameLog : public testing::TestWithParam<const char*> {};

TEST_P(SmallGameLog, LevelsWriteTheGamesLinesAndTheStopLine) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/main.js", "console.log('game says hello');\n"
                            "console.warn('game warns');\n"
                            "console.error('game errs');\n"
                            "requestAnimationFrame(function frame() { requestAnimationFrame(frame); });\n");
  auto run = [&](const char* level) {
    int status = -1;
    std::string args = dir.file("game") + " --frames 10 --thread-mode " + GetParam() + " --cache " +
                       dir.file("cache") + (level ? std::string(" --log-level ") + level : "");
    std::string output = runProgramOutput("ALSOFT_DRIVERS=null " MORIX_PROGRAM, args, status);
    EXPECT_EQ(status, 0) << output;
    return output;
  };
  const std::string stopLine = "morix: stopped after 10 frames, 0 alerts\n";
  EXPECT_EQ(run("0"), "");
  EXPECT_EQ(run("2"), "warning: game warns\nerror: game errs\n" + stopLine);
  std::string byDefault = run(nullptr);
  for (const char* line : {"\ngame says hello\n", "\nwarning: game warns\n", "\nerror: game errs\n"})
    EXPECT_EQ(countOf(byDefault, line), 1u) << line << byDefault;
  EXPECT_TRUE(byDefault.ends_with(stopLine)) << byDefault;
  // The shipped bundle names no statistics service: its start event stays.
  EXPECT_EQ(countOf(byDefault, "DataSDK--> no TQStatsServer: event /v2/sdk_init not sent"), 1u) << byDefault;
  EXPECT_EQ(countOf(byDefault, "DataSDK--> event "), 0u) << byDefault;
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, SmallGameLog, testing::Values("1", "2"));

// A line said again and again is written once, with the count of its
// repeats before the next other line: the game's, every frame's, the
// program's own.
TEST(RepeatedLines, AreWrittenOnceWithTheirCount) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/main.js", "for (var i = 0; i < 50; i++) console.warn('same line');\n"
                            "console.warn('another line');\n"
                            "requestAnimationFrame(function frame() { console.warn('every frame'); "
                            "requestAnimationFrame(frame); });\n");
  int status = -1;
  std::string output = runProgramOutput("ALSOFT_DRIVERS=null " MORIX_PROGRAM,
                                        dir.file("game") + " --frames 30 --log-level 2 --cache " + dir.file("cache"),
                                        status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(countOf(output, "same line"), 1u) << output;
  EXPECT_NE(output.find("same line\n  (the line above came 49 more times)\nwarning: another line\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(countOf(output, "warning: every frame"), 1u) << output;
  EXPECT_NE(output.find("warning: every frame\n  (the line above came 29 more times)\nmorix: stopped after 30 frames"),
            std::string::npos)
      << output;
}

} // namespace
} // namespace zelo::test
