// The window going to the background and back: the script's blur and focus
// functions run in thread mode 1 only; audio resumes after an interruption
// only while the application is active.
#include "EngineFixture.h"

using zelo::test::Engine;

namespace {

TEST(Background, BlurAndFocusReachTheScriptInThreadModeOneOnly) {
  const char* game = "morix.setOnBlur(function () { alert('BLUR ' + arguments.length); });\n"
                     "morix.setOnFocus(function () { alert('FOCUS'); });\n"
                     "alert('READY');";
  for (int mode : {1, 2}) {
    Engine engine(mode, {{"main.js", game}});
    ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); })) << mode;
    engine.runtime().enterBackground();
    engine.runtime().enterForeground();
    engine.runUntil([] { return false; }, 5);
    bool told = mode == 1;
    EXPECT_EQ(engine.alertsWith("BLUR "), told ? std::vector<std::string>{"0"}
                                               : std::vector<std::string>{}) << mode;
    EXPECT_EQ(engine.hasAlert("FOCUS"), told) << mode;
  }
}

TEST(Background, AnInterruptionEndingWhileInactiveResumesAtTheNextActivation) {
  Engine engine(2, {{"main.js", "alert('READY');"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); }));
  zelo::morixRuntime& runtime = engine.runtime();
  runtime.handleInterruption(true);
  runtime.handleInterruption(false);
  EXPECT_FALSE(runtime.audioResumePending());

  runtime.setApplicationActive(false);
  runtime.handleInterruption(true);
  runtime.handleInterruption(false);
  EXPECT_TRUE(runtime.audioResumePending());
  runtime.setApplicationActive(true);
  EXPECT_FALSE(runtime.audioResumePending());
}

} // namespace
