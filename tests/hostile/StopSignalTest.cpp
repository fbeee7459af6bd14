// SIGTERM and SIGINT end the program promptly whatever the game does, in
// both thread modes: a game at rest stops cleanly, a game stuck in a loop
// is not waited for.
#include "MorixRun.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

struct Case {
  const char* script;
  int mode;
  int signal;
};

TEST(StopSignals, EndTheProgramWhateverTheScriptDoes) {
  const char* resting = "console.log('GAME RUNNING');";
  const char* looping = "console.log('GAME RUNNING'); for (;;) {}";
  for (const Case& c : {Case{resting, 2, SIGTERM}, Case{looping, 1, SIGTERM}, Case{looping, 2, SIGTERM},
                        Case{looping, 1, SIGINT}, Case{looping, 2, SIGINT}}) {
    SCOPED_TRACE(std::string(c.script) + " mode " + std::to_string(c.mode) + " signal " + std::to_string(c.signal));
    ScratchDir game;
    ScratchDir cache;
    writeGame(game, c.script);
    MorixRunOptions options;
    options.limit = std::chrono::seconds(30);
    options.signal = c.signal;
    options.signalWhen = "GAME RUNNING";
    MorixRun run = runMorix({game.path(), "--thread-mode", std::to_string(c.mode), "--cache", cache.path()},
                            options);
    ASSERT_TRUE(run.exited) << run.output;
    // A second is the promise; the margin is for a loaded test machine.
    EXPECT_LT(run.afterSignal.count(), 3000) << run.output;
    if (c.script == resting) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
    }
  }
}

} // namespace
} // namespace zelo::test
