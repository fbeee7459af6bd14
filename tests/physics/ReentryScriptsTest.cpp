// Script code run from inside a physics call (an argument's getter or
// valueOf, a motion state's handler) that destroys what the call works on,
// handles into an object's parts used after the object went, and boxes a
// sweep-and-prune broadphase cannot sort: each is refused or harmless, in
// both thread modes, and the program ends cleanly (under the sanitizers,
// with no freed memory touched).
#include "PhysicsGame.h"

#include <gtest/gtest.h>

#include <tuple>

namespace zelo::test {
namespace {

using ReentryCase = ScriptCase;

const ReentryCase kReentryCases[] = {
    {"matrixGetterDestroysTransform", "0", "btTransform_setFromOpenGLMatrix_1: not a live handle"},
    {"matrixValueOfDestroysTransform", "0", "btTransform_setFromOpenGLMatrix_1: not a live handle"},
    {"matrixValueOfDestroysBody", "0", "btTransform_setFromOpenGLMatrix_1: not a live handle"},
    {"matrixValueOfHarmless", "5", nullptr},
    {"numberValueOfDestroysObject", "0,0", "btVector3_setValue_3: not a live handle"},
    {"basisOutlivesBody", "1,0", "btMatrix3x3_setEulerZYX_3: not a live handle"},
    {"basisOutlivesGhostAndConstraint", "1,0,1,0", "btMatrix3x3_getRow_1: not a live handle"},
    {"handlerDestroysVehicle", "true,1", "refused while a simulation step or query runs"},
    {"sweepWithCrossedBoxes", "stepped,0,0,0", "the world bounds must be finite, each minimum below its maximum"},
    {"sweepBoundsTooClose", "0,0,stepped", "the world bounds are too close together to sort boxes in"},
};

class ReentryScripts : public ::testing::TestWithParam<std::tuple<ReentryCase, int>> {};

TEST_P(ReentryScripts, AreRefusedOrHarmless) {
  const auto& [c, threadMode] = GetParam();
  GameRun run = runGame("var CASE = '" + std::string(c.name) + "';\n" + readScript("reentry.js"),
                        threadMode, 2);
  EXPECT_EQ(run.block("REENTRY"), std::string(c.name) + "=" + c.answer) << run.output;
  if (c.log) {
    EXPECT_TRUE(run.saw(c.log)) << run.output;
  }
  EXPECT_EQ(run.status, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReentryScripts,
                         ::testing::Combine(::testing::ValuesIn(kReentryCases), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_mode" +
                                  std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace zelo::test
