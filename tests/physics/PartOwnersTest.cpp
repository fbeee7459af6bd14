// The relations between physics objects: each part a getter answers is
// tied to the object that holds it in Bullet, whichever getter answers it
// first, through the program in both thread modes.
#include "PhysicsGame.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// The part, then the outcome of every order of its getters: one handle,
// then what its life showed (part-owners.js).
const char* const kOwners[] = {
    "pairCache=one:kept,freed",     // kept by the broadphase's cache past the world
    "chassisTransform=one:2,0",     // the body's, past the vehicle
    "dispatchInfo=one:0.5,0",       // the world's
    "solverInfo=one:7,0",           // the world's
    "motionState=one:3",            // the script's own, past the body
};

class PartOwners : public ::testing::TestWithParam<int> {};

TEST_P(PartOwners, EachPartLivesWithTheObjectThatHoldsItWhicheverGetterAnswersFirst) {
  GameRun run = runGame(readScript("part-owners.js"), GetParam(), 2);
  std::string lines;
  for (const char* line : kOwners) lines += std::string(lines.empty() ? "" : "\n") + line;
  EXPECT_EQ(run.block("OWNERS"), lines) << run.output;
  EXPECT_TRUE(run.saw("btGhostPairCallback___destroy___0: still in use")) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, PartOwners, ::testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo::test
