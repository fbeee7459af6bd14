// Reload, history across real reloads, and stopping while the script
// thread waits for the render side.
#include "EngineFixture.h"
#include "JMMorix.h"
#include "JMScriptRuntime.h"

#include <atomic>
#include <chrono>
#include <thread>

using zelo::JMMorix;
using zelo::JMScriptRuntime;
using zelo::test::BothModes;
using zelo::test::Engine;

namespace {

// JSDebugMode lives in the runtime object, so it counts visits across the
// reloads that every history move makes.
TEST_P(BothModes, HistoryPushBackForwardAcrossReloads) {
  Engine::Files game = {
      {"a.js", "alert('PAGE a ' + history.length);\n"
               "if (history.length === 1) location.assign(GAME + 'b.js');"},
      {"b.js", "alert('PAGE b ' + history.length);\n"
               "var v = morixConfig.JSDebugMode; morixConfig.JSDebugMode = v + 1;\n"
               "if (v === 0) location.assign(GAME + 'c.js'); else if (v === 1) history.forward();"},
      {"c.js", "alert('PAGE c ' + history.length);\n"
               "var w = morixConfig.JSDebugPort; morixConfig.JSDebugPort = w + 1;\n"
               "if (w === 0) history.back(); else if (w === 1) history.go(-5);"}};
  for (auto& [name, text] : game) text = "var GAME = morix.presetUrl.replace(/[^/]*$/, '');\n" + text;
  Engine engine(GetParam(), game, "a.js");
  ASSERT_TRUE(engine.runUntil([&] { return engine.alertsWith("PAGE ").size() >= 6; }, 1500));
  std::vector<std::string> pages = engine.alertsWith("PAGE ");
  EXPECT_EQ(pages, (std::vector<std::string>{"a 1", "b 2", "c 3", "b 3", "c 3", "a 3"}));
}

TEST_P(BothModes, ReloadCommandStartsAFreshContext) {
  const char* game = "alert('START ' + (typeof leftOver));\nvar leftOver = 1;\n"
                     "if (morixConfig.JSDebugMode++ === 0) setTimeout(reloadJS, 30);";
  Engine engine(GetParam(), {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.alertsWith("START ").size() >= 2; }));
  EXPECT_EQ(engine.alertsWith("START "), (std::vector<std::string>{"undefined", "undefined"}));
  EXPECT_GE(engine.render()->clearCount(), 2);
}

TEST(Stop, DestroyWithAFramePendingExits) {
  Engine engine(2, {{"main.js", "requestAnimationFrame(function f() { requestAnimationFrame(f); });"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.runtime().frames() >= 5; }));
  // The main thread stops rendering: the script thread hands over one frame
  // and then waits for the render side.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (engine.render()->waitCount() != 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(engine.render()->waitCount(), 1);
  engine.destroy();
}

TEST(Stop, ReloadWithASynchronousQueryPendingDoesNotDeadlock) {
  Engine engine(2, {{"main.js", "morixConfig.JSDebugMode++;"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.runtime().frames() >= 3; }));
  std::atomic<bool> answered{false};
  JMScriptRuntime::getInstance()->postStamped([&] {
    zelo::currentRender()->runSyncQuery([&] { answered = true; }, std::chrono::seconds(5));
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Frames handed over meanwhile are taken, so the query gets its turn.
  while (engine.render()->waitCount() != 2 && std::chrono::steady_clock::now() < deadline) {
    if (engine.render()->waitCount() == 1) engine.render()->serveHandOver();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(engine.render()->waitCount(), 2);
  JMMorix::getInstance()->reload();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(engine.runUntil([&] {
    return zelo::JMMorix::getInstance()->debugMode() >= 2 && engine.runtime().frames() > 3;
  }));
}

// A result posted for the old context either runs there or is dropped: it
// never runs in the new context. The page counter (JSDebugMode) tells the
// contexts apart.
TEST_P(BothModes, TasksOfTheOldContextNeverRunInTheNewOne) {
  Engine engine(GetParam(), {{"main.js", "morixConfig.JSDebugMode++; alert('LOADED');"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("LOADED"); }));
  std::atomic<int> ranInNew{0};
  auto task = [&] {
    if (JMMorix::getInstance()->debugMode() >= 2) ++ranInNew;
  };
  JMScriptRuntime::getInstance()->commandTarget()->postToScriptThread(task);
  JMScriptRuntime::getInstance()->postStamped(task);
  JMMorix::getInstance()->reload();
  ASSERT_TRUE(engine.runUntil([&] { return JMMorix::getInstance()->debugMode() >= 2; }));
  engine.runUntil([] { return false; }, 10);
  EXPECT_EQ(ranInNew, 0);
  std::atomic<bool> ran{false};
  JMScriptRuntime::getInstance()->commandTarget()->postToScriptThread([&] { ran = true; });
  EXPECT_TRUE(engine.runUntil([&] { return ran.load(); }));
}

TEST(Stop, StopWhileStartingWaitsForTheThread) {
  Engine engine(2, {{"main.js", "morixConfig.test_sleep(300); alert('SLEPT');"}});
  // The script thread is inside its start scripts; destroy must wait, not hang.
  engine.destroy();
  SUCCEED();
}

} // namespace
