// The two rules that keep a script from reaching memory Bullet moves or
// frees under it, through the program in both thread modes:
// - inside each Bullet call that runs a motion state's handler, every kind
//   of call that changes a physics object is refused and nothing is freed,
//   while the handler still fills its transform;
// - after each call that runs Bullet code on a world, old manifold and
//   contact point handles are refused; reads leave them valid;
// - a handle into storage a call moves (a wheel's vectors, an array's
//   elements) given back to that call is read before the storage moves,
//   and old element handles end with every call that changes the array.
#include "PhysicsGame.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace zelo::test {
namespace {

// A call the script makes, and the answer the script shows for it.
struct CallCase {
  const char* call;
  const char* answer;
};

// What took effect inside the handler ("none"), then the body's height the
// handler set.
const CallCase kHandlerCases[] = {
    {"construct", "none,5"},
    {"setMotionState", "none,5"},
    {"step", "none,5"},
    {"updateWheelTransform", "none,5"},
    {"updateWheelTransformsWS", "none,5"},
    {"objectSurface", "none,5"},
};

const CallCase kVolatileCases[] = {
    {"btCollisionWorld_updateSingleAabb_1", "ended"},
    {"btDynamicsWorld_updateSingleAabb_1", "ended"},
    {"btDiscreteDynamicsWorld_updateSingleAabb_1", "ended"},
    {"btKinematicCharacterController_updateAction_2", "ended"},
    {"btKinematicCharacterController_playerStep_2", "ended"},
    {"btKinematicCharacterController_preStep_1", "ended"},
    {"btActionInterface_updateAction_2", "ended"},
    {"btRaycastVehicle_updateVehicle_1", "ended"},
    {"btRaycastVehicle_updateAction_2", "ended"},
    {"btCollisionWorld_rayTest_3", "ended"},
    {"btDiscreteDynamicsWorld_setGravity_1", "ended"},
    {"btGImpactCollisionAlgorithm_RegisterAlgorithm", "ended"},
    {"reads", "live"},
};

// Right values where the call read the storage before it moved; "ended"
// where an old element handle is refused after its array changed.
const CallCase kAliasingCases[] = {
    {"addWheelOwnDirection", "0 -1 0"},
    {"addWheelOwnAxle", "-1 0 0"},
    {"addWheelOwnConnection", "1 2 3"},
    {"addWheelOwnTransformOrigin", "1 1.399999976158142 3"},
    {"pushBackOwnElement", "7 -0.5"},
    {"pushBackOwnElementObjectSurface", "7 -0.5"},
    {"rayFromOwnHitPoint", "2 -0.5"},
    {"arrayCopiedIntoItself", "-0.5 2.5 5.5 8.5"},
    {"bodyGivenItsOwnTransform", "4"},
    {"allHitsPointsReplaced", "ended"},
    {"allHitsNormalsReplaced", "ended"},
    {"allConvexPointsReplaced", "ended"},
    {"allConvexNormalsReplaced", "ended"},
    {"arrayGrown", "ended"},
    {"arrayCleared", "ended"},
    {"arrayShrunk", "ended"},
    {"arrayRefilledByRay", "ended"},
    {"arrayOwnerDestroyed", "ended"},
};

// "name=answer" lines by name.
std::map<std::string, std::string> answersOf(const std::string& block) {
  std::map<std::string, std::string> answers;
  std::istringstream lines(block);
  for (std::string line; std::getline(lines, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) answers[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return answers;
}

template <size_t N>
void expectAnswers(const GameRun& run, const char* tag, const CallCase (&cases)[N]) {
  std::map<std::string, std::string> answers = answersOf(run.block(tag));
  for (const CallCase& c : cases) EXPECT_EQ(answers[c.call], c.answer) << c.call << "\n" << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
}

class BulletCallRules : public ::testing::TestWithParam<int> {};

TEST_P(BulletCallRules, AHandlerMayOnlyReadAndWriteMathValues) {
  GameRun run = runGame(readScript("handler-rule.js"), GetParam(), 2);
  expectAnswers(run, "HANDLER", kHandlerCases);
  EXPECT_TRUE(run.saw("btRaycastVehicle_addWheel_7: refused while Bullet runs a handler")) << run.output;
}

TEST_P(BulletCallRules, OldManifoldHandlesEndWithEachCallThatRunsBulletOnTheWorld) {
  GameRun run = runGame(readScript("volatile-handles.js"), GetParam(), 2);
  expectAnswers(run, "HANDLES", kVolatileCases);
  EXPECT_TRUE(run.saw("btPersistentManifold_getBody0_0: not a live handle")) << run.output;
}

TEST_P(BulletCallRules, StorageACallMovesIsReadBeforeItMovesAndItsOldHandlesEnd) {
  GameRun run = runGame(readScript("aliasing.js"), GetParam(), 2);
  expectAnswers(run, "ALIASING", kAliasingCases);
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, BulletCallRules, ::testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo::test
