// The window going to the background and back: the script's blur and focus
// functions run in thread mode 1 only.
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

} // namespace
