// What scheduling local notifications costs a game. A frame that schedules
// 10,000 reminders with different ids and deletes them again, run by the
// engine with notifications on, against the same frame with them off in
// "config.ini" (the same script calls, the schedule never reached). Then
// the schedule itself: the same 20,000 calls on the notification manager,
// whose file a background thread writes, against a plain map of the same
// records.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_map>

#include "ScriptGameFrames.h"
#include "ZeloNotifyManager.h"

namespace zelo {
namespace {

constexpr int kReminders = 10000;

const char* kRescheduleGame = R"JS(
function frame() {
  for (var i = 0; i < @N@; ++i) morixNotify.setOnceNotify(i, 3600000, 'tick', 'Come back', 'Your energy is full');
  for (var i = 0; i < @N@; ++i) morixNotify.deleteOnceNotify(i);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
)JS";

void timeRescheduleFrames(benchmark::State& state, const char* notificationLine) {
  std::string game = kRescheduleGame;
  for (size_t at = game.find("@N@"); at != std::string::npos; at = game.find("@N@"))
    game.replace(at, 3, std::to_string(kReminders));
  ScriptGameRun run;
  run.configLines = notificationLine;
  timeScriptGameFrames(state, game, run);
  state.SetItemsProcessed(state.iterations() * 2 * kReminders);
}

void BM_ScriptRescheduleNotificationsOn(benchmark::State& state) {
  timeRescheduleFrames(state, "notification=1\n");
}
BENCHMARK(BM_ScriptRescheduleNotificationsOn)->Unit(benchmark::kMillisecond);

void BM_ScriptRescheduleNotificationsOff(benchmark::State& state) {
  timeRescheduleFrames(state, "notification=0\n");
}
BENCHMARK(BM_ScriptRescheduleNotificationsOff)->Unit(benchmark::kMillisecond);

void BM_ManagerReschedule(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("morix-notify-bench-" + std::to_string(getpid()));
  fs::remove_all(dir);
  ZeloNotifyManager& notify = ZeloNotifyManager::GetInstance();
  notify.setStorePath((dir / "notifications.json").string());
  for (auto _ : state) {
    for (int i = 0; i < kReminders; ++i)
      notify.setOnceNotify(i, 3600000, "tick", "Come back", "Your energy is full");
    for (int i = 0; i < kReminders; ++i) notify.deleteOnceNotify(i);
  }
  notify.setStorePath("");
  fs::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * 2 * kReminders);
}
BENCHMARK(BM_ManagerReschedule)->Unit(benchmark::kMillisecond);

void BM_PlainMapReschedule(benchmark::State& state) {
  std::unordered_map<int, ZeloNotifyManager::Notification> scheduled;
  for (auto _ : state) {
    for (int i = 0; i < kReminders; ++i) {
      int64_t fireDate = static_cast<int64_t>(time(nullptr)) + 3600;
      scheduled.insert_or_assign(i, ZeloNotifyManager::Notification{
                                        i, fireDate, ZeloNotifyManager::kNone, "tick",
                                        "Come back", "Your energy is full"});
    }
    for (int i = 0; i < kReminders; ++i) scheduled.erase(i);
    benchmark::DoNotOptimize(scheduled.size());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kReminders);
}
BENCHMARK(BM_PlainMapReschedule)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
