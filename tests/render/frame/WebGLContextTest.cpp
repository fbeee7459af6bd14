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

// Old libraries add enumerable members to Object.prototype; the browser
// layer's own tables must not see them, nor take names such as
// "constructor" for members of their own.
TEST_P(BothModes, WebGLContextIgnoresMembersAddedToObjectPrototype) {
  std::string script =
      "Object.prototype.extraMember = function () { return 'extra'; };\n"
      "Object.defineProperty(Object.prototype, 'extraGetter',"
      " { get: function () { return undefined; }, enumerable: true, configurable: true });\n" +
      readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/contexts/context.js") +
      // Timers, events named like Object's members, and a headers record.
      "var heard = 0;\n"
      "document.addEventListener('constructor', function () { heard++; });\n"
      "document.dispatchEvent(new Event('constructor'));\n"
      "var headerNames = [];\n"
      "new Headers({ accept: 'text/plain' }).forEach(function (value, name) { headerNames.push(name); });\n"
      "setTimeout(function () { alert('TIMER ' + heard + ' ' + headerNames.join(',')); }, 0);\n";
  GLEngine engine(GetParam(), {{"main.js", script}}, 64, 64);
  ASSERT_TRUE(engine.ok());
  engine.waitAlert("TIMER");
  EXPECT_EQ(engine.alertsWith("DONE").size(), 1u) << "the script did not finish";
  EXPECT_EQ(engine.alertsWith("TIMER 1 accept").size(), 1u);
  for (const auto& failure : engine.alertsWith("FAIL ")) ADD_FAILURE() << failure;
  for (const auto& failure : engine.alertsWith("exception")) ADD_FAILURE() << failure;
}

// Instantiated for both thread modes with the other BothModes tests.

} // namespace
} // namespace zelo::test
