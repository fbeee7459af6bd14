// Local notifications as a game schedules them in the morix program: the
// schedule kept under the cache root, due ones shown while the program runs
// and at the next start, nothing at all when "config.ini" disables them.
#include "ScratchBundle.h"
#include "ProgramRun.h"
#include "WriteTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <future>
#include <map>
#include <set>

namespace {

using zelo::test::ScratchDir;

std::string bundleWithNotification(const ScratchDir& dir, int flag) {
  return zelo::test::scratchBundle(
      dir, {{"config.ini", "gameID=notify\nnotification=" + std::to_string(flag) + "\nThreadMode=2\n"}});
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

nlohmann::json storeOf(const std::string& cache) {
  return nlohmann::json::parse(ScratchDir::read(cache + "/notifications.json"), nullptr, false);
}

const std::string kGame = std::string(MORIX_TEST_DATA_DIR) + "/games/notify";

// The owners' lease files in cache that no entry of the schedule names.
std::string unnamedLeases(const std::string& cache) {
  std::set<std::string> named;
  nlohmann::json store = storeOf(cache);
  if (store.is_object())
    for (auto& n : store["notifications"]) named.insert(n.value("owner", ""));
  std::string unnamed;
  const std::string prefix = "notifications.json.owner-";
  for (const auto& entry : std::filesystem::directory_iterator(cache)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && !named.count(name.substr(prefix.size()))) unnamed += name + " ";
  }
  return unnamed;
}

TEST(NotifyProgram, ScheduleReplacesRepeatsAndSurvivesARestart) {
  ScratchDir dir;
  std::string bundle = bundleWithNotification(dir, 1);
  std::string cache = dir.file("cache");
  int64_t before = time(nullptr);
  std::string output = zelo::test::runMorix(bundle, kGame, cache, 180);
  int64_t after = time(nullptr);

  EXPECT_NE(output.find("[alert] SCHEDULED"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] SHORT"), std::string::npos) << output;
  EXPECT_EQ(count(output, "notification 5: T: second"), 1u) << output;
  EXPECT_EQ(count(output, "first"), 1u) << output; // only the call's own log line
  EXPECT_EQ(count(output, "notification 6: T: no repeat"), 1u) << output;
  EXPECT_GE(count(output, "notification 7: T: every second"), 2u) << output;
  EXPECT_EQ(count(output, "notification 8"), 0u) << output;

  // 3600999 ms is 3600 whole seconds from the call.
  nlohmann::json store = storeOf(cache);
  ASSERT_TRUE(store.is_object()) << ScratchDir::read(cache + "/notifications.json");
  std::map<int, nlohmann::json> byId;
  for (const auto& n : store["notifications"]) byId[n["id"].get<int>()] = n;
  ASSERT_EQ(byId.size(), 2u) << store.dump();
  EXPECT_GE(byId[8]["fireDate"].get<int64_t>(), before + 3600);
  EXPECT_LE(byId[8]["fireDate"].get<int64_t>(), after + 3600);
  EXPECT_EQ(byId[7]["repeat"], 5);

  // The hour passes while the program is not running: the next start shows
  // it, then clears the schedule.
  for (auto& n : store["notifications"]) n["fireDate"] = before - 10;
  zelo::test::writeTree(cache, "notifications.json", store.dump());
  output = zelo::test::runMorix(bundle, "", cache, 20);
  EXPECT_EQ(count(output, "notification 8: T: in an hour"), 1u) << output;
  EXPECT_EQ(count(output, "notification 7: T: every second"), 1u) << output;
  EXPECT_TRUE(storeOf(cache)["notifications"].empty()) << output;
}

// The schedule is kept in memory and written in the background: after the
// program ends, the file on a fresh cache holds what the last call of each
// id left, and no write failed on the way.
TEST(NotifyProgram, ManyCallsInOneFrameLeaveTheLastScheduleOnDisk) {
  ScratchDir dir;
  std::string cache = dir.file("cache");
  int64_t before = time(nullptr);
  std::string output = zelo::test::runMorix(bundleWithNotification(dir, 1),
                                            std::string(MORIX_TEST_DATA_DIR) + "/games/notify-many",
                                            cache, 20);
  int64_t after = time(nullptr);
  ASSERT_NE(output.find("[alert] SCHEDULED"), std::string::npos) << output.substr(0, 4000);
  EXPECT_EQ(output.find("cannot write"), std::string::npos) << output.substr(0, 4000);

  nlohmann::json store = storeOf(cache);
  ASSERT_TRUE(store.is_object() && store["notifications"].is_array());
  ASSERT_EQ(store["notifications"].size(), 5000u);
  std::map<int, nlohmann::json> byId;
  for (const auto& n : store["notifications"]) byId[n["id"].get<int>()] = n;
  ASSERT_EQ(byId.size(), 5000u);
  for (int i = 1; i < 10000; i += 2) {
    const nlohmann::json& n = byId[1000 + i];
    ASSERT_TRUE(n.is_object()) << "id " << 1000 + i;
    bool replaced = i < 200;
    int64_t wait = replaced ? 7200 : 3600;
    std::string desc = (replaced ? "again " : "first ") + std::to_string(i);
    EXPECT_EQ(n["desc"], desc);
    EXPECT_EQ(n["repeat"], replaced ? 2 : -1) << desc;
    EXPECT_GE(n["fireDate"].get<int64_t>(), before + wait) << desc;
    EXPECT_LE(n["fireDate"].get<int64_t>(), after + wait) << desc;
  }
}

TEST(NotifyProgram, DisabledInTheConfigurationNothingIsScheduled) {
  ScratchDir dir;
  std::string cache = dir.file("cache");
  std::string output = zelo::test::runMorix(bundleWithNotification(dir, 0), kGame, cache, 150);
  EXPECT_NE(output.find("JSNotify::setOnceNotify id=5"), std::string::npos) << output;
  EXPECT_EQ(output.find("notification 5"), std::string::npos) << output;
  EXPECT_EQ(output.find("notification 7"), std::string::npos) << output;
  nlohmann::json store = storeOf(cache);
  EXPECT_TRUE(store.is_discarded() || store["notifications"].empty()) << store.dump();
}

// Turned off, the setting stops the script's calls, not what was scheduled
// while it was on: those still show, the repeating one again and again.
TEST(NotifyProgram, ScheduledWhileOnStillShowAfterTurningOff) {
  ScratchDir dir;
  std::string cache = dir.file("cache");
  zelo::test::runMorix(bundleWithNotification(dir, 1), kGame, cache, 20);
  nlohmann::json store = storeOf(cache);
  ASSERT_TRUE(store.is_object()) << ScratchDir::read(cache + "/notifications.json");
  for (auto& n : store["notifications"]) n["fireDate"] = 0;
  zelo::test::writeTree(cache, "notifications.json", store.dump());

  ScratchDir offDir;
  std::string output = zelo::test::runMorix(bundleWithNotification(offDir, 0), "", cache, 20);
  EXPECT_EQ(count(output, "notification 8: T: in an hour"), 1u) << output;
  EXPECT_GE(count(output, "notification 7: T: every second"), 1u) << output;
}

// Two instances of a game on one cache folder: the second one's start
// (which clears the schedule) leaves the living first one's notification
// alone, and each writes only its own. Once both are gone, two instances
// started together take their notifications over between them: each one,
// fallen due meanwhile, is shown once.
TEST(NotifyProgram, InstancesOnOneCacheKeepEachOthersAndTakeOverAGoneOnesOnce) {
  ScratchDir dir;
  std::string cache = dir.file("cache");
  std::string bundle = bundleWithNotification(dir, 1);
  for (int id : {1, 2})
    zelo::test::writeTree(dir.file("game" + std::to_string(id)), "main.js",
                          "morixNotify.setOnceNotify(" + std::to_string(id) + ", 3600000, 'tick', 'T', 'from " +
                              std::to_string(id) + "'); alert('SCHEDULED " + std::to_string(id) + "');");
  // Runs that keep nothing of their own leave no lease behind.
  for (int run = 0; run < 2; ++run) zelo::test::runMorix(bundle, "", cache, 3);
  EXPECT_EQ(unnamedLeases(cache), "");
  std::string second;
  int status = -1;
  std::string first = zelo::test::runProgramWatched(
      "exec " MORIX_PROGRAM " " + dir.file("game1") + " --bundle " + bundle + " --cache " + cache +
          " --frames 100000000",
      [&](const std::string& written, pid_t pid) {
        if (!second.empty() || written.find("[alert] SCHEDULED 1") == std::string::npos) return;
        // The first one's write is on disk within its writer's second.
        for (int i = 0; i < 200 && storeOf(cache).dump().find("from 1") == std::string::npos; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(25));
        second = zelo::test::runMorix(bundle, dir.file("game2"), cache, 30);
        kill(pid, SIGKILL);
      },
      status);
  ASSERT_NE(second.find("[alert] SCHEDULED 2"), std::string::npos) << first << second;
  nlohmann::json store = storeOf(cache);
  ASSERT_TRUE(store.is_object()) << first << second;
  std::set<std::string> owners;
  for (auto& n : store["notifications"]) {
    owners.insert(n.value("owner", ""));
    n["fireDate"] = 0;
  }
  EXPECT_EQ(store["notifications"].size(), 2u) << store.dump();
  EXPECT_EQ(owners.size(), 2u) << store.dump();
  zelo::test::writeTree(cache, "notifications.json", store.dump());

  ScratchDir offDir;
  std::string off = bundleWithNotification(offDir, 0);
  auto instance = [&] {
    return std::async(std::launch::async, [&] { return zelo::test::runMorix(off, "", cache, 20); });
  };
  auto third = instance();
  auto fourth = instance();
  std::string later = third.get() + fourth.get();
  EXPECT_EQ(count(later, "notification 1: T: from 1"), 1u) << later;
  EXPECT_EQ(count(later, "notification 2: T: from 2"), 1u) << later;
  // The killed one's lease and the taken-over ones' go with their entries.
  EXPECT_EQ(unnamedLeases(cache), "") << later;
}

} // namespace
