// A game that asks for nothing costs nothing: no script frames run between
// its timer's ticks, the silent sound output stops mixing, and in the window
// nothing is painted; a press through the display server still reaches it
// and its next frame is drawn. Headless and in the window, both thread modes.
#include "BackgroundProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using zelo::test::BackgroundProgram;

struct IdleCase {
  bool window;
  int threadMode;
};

class IdleGame : public testing::TestWithParam<IdleCase> {};

int framesRun(const std::string& log) {
  std::smatch found;
  if (!std::regex_search(log, found, std::regex("stopped after (\\d+) frames"))) return -1;
  return std::stoi(found[1]);
}

TEST_P(IdleGame, RunsOnlyWhatItAsksFor) {
  const IdleCase& c = GetParam();
  std::string args = std::string(MORIX_TEST_DATA_DIR) + "/games/idle --thread-mode " +
                     std::to_string(c.threadMode);
  if (c.window) args += " --window --size 200x150";
  // No sound device: sounds go to the silent output.
  BackgroundProgram program(args, "ALSOFT_DRIVERS=none MORIX_LOG_PRESENTS=1");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("TICK 4\n")) << program.output();
  EXPECT_TRUE(program.waitFor("the silent output rests while no sound plays")) << program.output();
  if (c.window) {
    ASSERT_TRUE(program.waitFor("morix: frame clock rests")) << program.output();
    // Uncovering the game is a paint of its own, in the tick after it.
    ASSERT_TRUE(program.waitFor("the launch screen is down")) << program.output();
    int ticks = program.count("TICK ");
    ASSERT_TRUE(program.waitFor("TICK " + std::to_string(ticks + 1) + "\n")) << program.output();
    int painted = program.count("morix: present ");
    ticks = program.count("TICK ");
    ASSERT_TRUE(program.waitFor("TICK " + std::to_string(ticks + 4) + "\n")) << program.output();
    EXPECT_EQ(program.count("morix: present "), painted) << program.output();
    zelo::test::ProgramWindow shown;
    ASSERT_TRUE(shown.ok());
    zelo::test::clickAt(shown, 100, 75);
    ASSERT_TRUE(program.waitFor("DRAWN")) << program.output();
    EXPECT_TRUE(program.waitForOutput([&](const std::string&) {
      return program.count("morix: present ") > painted;
    })) << program.output();
  } else {
    ASSERT_TRUE(program.waitFor("TICK 8\n")) << program.output();
  }
  program.stop();
  ASSERT_EQ(program.exitStatus(), 0) << program.output();
  // A frame for each tick, the first three and a few for the page's load
  // and the press; a steady clock would have run about fifteen a tick.
  std::string log = program.output();
  int ticks = program.count("TICK ");
  int frames = framesRun(log);
  ASSERT_GT(frames, 0) << log;
  EXPECT_LE(frames, ticks + 20) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleGame,
                         testing::Values(IdleCase{false, 1}, IdleCase{false, 2},
                                         IdleCase{true, 1}, IdleCase{true, 2}));

} // namespace
