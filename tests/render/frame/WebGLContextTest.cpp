// The WebGL 1 context of the bundled layer as browser content probes it:
// one context per canvas, WebGL's errors, the state shadow, extensions,
// shader checks, uniform locations and drawing, in both thread modes.
#include "GLEngine.h"

namespace zelo::test {
namespace {

TEST_P(BothModes, WebGLContextBehavesAsBrowsersDo) {
  std::string script =
      readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/contexts/context.js");
  GLEngine engine(GetParam(), {{"main.js", script}}, 64, 64);
  ASSERT_TRUE(engine.ok());
  engine.waitAlert("DONE");
  EXPECT_EQ(engine.alertsWith("DONE").size(), 1u) << "the script did not finish";
  for (const auto& failure : engine.alertsWith("FAIL ")) ADD_FAILURE() << failure;
}

// Instantiated for both thread modes with the other BothModes tests.

} // namespace
} // namespace zelo::test
