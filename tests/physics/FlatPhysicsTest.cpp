// The flat physics functions as a game sees them through the program.
#include "PhysicsGame.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

// Each is the page's to replace or delete, as a browser's window members are.
TEST(FlatPhysics, EveryFunctionIsRegisteredInOrderWritableAndConfigurable) {
  // The file lists one function name per line in registration order. Each name goes into the
  // expected text and into a quoted script list, such as 'a','b'.
  std::ifstream list(std::string(MORIX_SOURCE_DIR) + "/tests/physics/data/flat-names.txt");
  std::string name, expected, names;
  size_t count = 0;
  while (std::getline(list, name)) {
    expected += name + "\n";
    names += (count++ ? ",'" : "'") + name + "'";
  }
  // Stops here if the list is missing or cut short, as an empty list would otherwise match an
  // empty result.
  ASSERT_EQ(count, 1076u);
  // Property names come back in creation order, so the collected names also prove the order of
  // registration. The delete comes after the check, and the final typeof shows whether it worked.
  std::string script = "var wanted = new Set([" + names + R"(]);
var seen = [], bad = [];
Object.getOwnPropertyNames(this).forEach(function (n) {
  if (!wanted.has(n)) return;
  seen.push(n);
  var d = Object.getOwnPropertyDescriptor(this, n);
  if (typeof d.value !== 'function' || !d.writable || !d.configurable) bad.push(n);
}, this);
delete this.btVector3_x_0;
alert('NAMES\n' + seen.join('\n') + '\nEND');
alert('BAD\n' + bad.join(',') + (typeof btVector3_x_0) + '\nEND');
)";
  GameRun run = runGame(script, 1);
  // The script's join puts no line break after the last name, while the expected text has one.
  EXPECT_EQ(run.block("NAMES") + "\n", expected);
  // Any function with wrong attributes would put its name in front of undefined.
  EXPECT_EQ(run.block("BAD"), "undefined") << run.output;
}

TEST(FlatPhysics, Cases) {
  GameRun run = runGame(readScript("flat-cases.js"), 2);
  std::string got = run.block("FLAT");
  ASSERT_FALSE(got.empty()) << run.output.substr(0, 4000);
  const char* expected[] = {
      "filters=1/-1 2/4", "uchar=5,5", "upcast=0,true", "substeps=3", "slider=0",
      "fewer=undefined,1", "axis=1,0,0", "tuning=10.5000", "tau=0.30000001", "gl=5,7",
      "glArray=9", "glRefused=9", "scratch=true,1.0000", "shortField=0", "vehicle=4,true",
      "nullBuilds=0,0,0,0,0,0", "refusals=survived"};
  // Each entry only has to appear somewhere in the output, so the order of the cases is free.
  for (const char* line : expected) EXPECT_NE(got.find(line), std::string::npos) << line << "\n" << got;
  for (const char* log : {"needs a Float32Array", "needs an ArrayBuffer or typed array",
                          "applyEngineForce: index 9", "VoidPtr___destroy___0: not an object",
                          "still in use", "destroyed twice"}) {
    EXPECT_TRUE(run.saw(log)) << log;
  }
  // The refused calls logged above must not keep the program from ending normally.
  EXPECT_EQ(run.status, 0);
}

} // namespace
} // namespace zelo::test
