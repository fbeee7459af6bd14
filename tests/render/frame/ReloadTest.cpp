// A reloaded game draws with what its own first frames made: the previous
// game's GL objects are cleared before them, never after.
#include "GLEngine.h"

#include "JMMorix.h"
#include "JMScriptRuntime.h"

namespace zelo::test {
namespace {

std::string scene(const std::string& file) {
  return readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/scenes/" + file);
}

TEST_P(BothModes, AReloadedGameDrawsWithTheObjectsItMadeAgain) {
  GLEngine engine(GetParam(), {{"main.js", scene("common.js") + scene("triangle.js")}});
  ASSERT_TRUE(engine.ok());
  ASSERT_EQ(engine.waitAlert("DRAWN"), "");
  for (int reload = 0; reload < 3; ++reload) {
    uint64_t generation = JMScriptRuntime::getInstance()->generation();
    JMMorix::getInstance()->reload();
    ASSERT_TRUE(engine.runUntil([&] {
      return JMScriptRuntime::getInstance()->generation() > generation &&
             engine.render()->framesRendered() > 0;
    }));
    for (int i = 0; i < 10; ++i) engine.refresh();
    auto rgba = engine.gl().readRGBA();
    size_t centre = (static_cast<size_t>(engine.gl().height() / 2) * engine.gl().width() +
                     engine.gl().width() / 2) * 4;
    EXPECT_EQ(rgba[centre], 255) << "reload " << reload;
    EXPECT_EQ(rgba[centre + 2], 0) << "reload " << reload;
  }
  EXPECT_TRUE(engine.alertsWith("FAIL").empty());
}

} // namespace
} // namespace zelo::test
