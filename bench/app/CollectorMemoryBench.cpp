// The memory a game holds while it makes garbage, against what it keeps:
// the morix program runs a page for a fixed count of frames, and the
// figure is its peak memory. The baselines are the idle page (the program's
// own memory) and the page that holds the live set and makes no garbage;
// the churning page holds the same live set and drops a few megabytes of
// objects every frame, each kept a few frames, so young collections move
// many of them to the old generation that only full collections empty.
// The churning page runs under three schedules of the collector: the
// program's, the bound it held before (half the live set, which left the
// old generation no room), and the engine's own growth (the setting given
// in the environment, which the program leaves alone). Each run also tells
// the processor time it took, in all and per frame, the longest gap
// between two of its frames after the first second, the engine's full and
// young collections and the script heap's live set: what its last full
// collection kept, from the engine's own log of its collections. A KAPLAY
// scene (kaplayScene.js after the library, fetched from npm as a user's
// project would) runs the same way. Each run must reach its last frame and
// do the work the page's first run under another schedule did, which the
// page writes as it goes.
#include "BenchProgram.h"
#include "BenchSmoke.h"
#include "NpmPackage.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

int g_frames = 1200;

// A page of `live` long-lived objects that drops `churn` objects a frame,
// each kept `keep` frames.
std::string pageScript(int live, int churn, int keep) {
  return "var LIVE = " + std::to_string(live) + ", CHURN = " + std::to_string(churn) + ", KEEP = " +
         std::to_string(keep) + ";\n"
         "var live = [];\n"
         "for (var i = 0; i < LIVE; i++) live.push({ id: i, name: 'n' + i, values: [i, i + 1, i + 2] });\n"
         "var frame = 0, recent = [], last = 0, worst = 0;\n"
         "(function tick() {\n"
         "  frame++;\n"
         "  var made = [];\n"
         "  for (var j = 0; j < CHURN; j++) made.push({ frame: frame, name: 'c' + j, values: [j, frame] });\n"
         "  recent.push(made);\n"
         "  if (recent.length > KEEP) recent.shift();\n"
         "  var now = performance.now();\n"
         "  if (frame > 60) worst = Math.max(worst, now - last);\n"
         "  last = now;\n"
         "  if (frame % 30 === 0) console.log('WORST GAP ' + worst.toFixed(1));\n"
         "  if (frame % 10 === 0) console.log('WORK ' + frame + ' frames ' + frame * CHURN + ' made');\n"
         "  requestAnimationFrame(tick);\n"
         "})();\n";
}

std::string writePage(const std::string& script) {
  char folder[] = "/tmp/morix-collector-bench-XXXXXX";
  if (!mkdtemp(folder)) return "";
  std::ofstream(std::string(folder) + "/main.js") << script;
  return folder;
}

// The last longest gap between frames the page wrote, in ms.
double worstGap(const std::string& errors) {
  const std::string mark = "WORST GAP ";
  size_t at = errors.rfind(mark);
  return at == std::string::npos ? -1 : std::atof(errors.c_str() + at + mark.size());
}

// The last line of work the page wrote: its frames and the objects it made.
std::string pageWork(const std::string& errors) {
  const std::string mark = "WORK ";
  size_t at = errors.rfind(mark);
  return at == std::string::npos ? "" : errors.substr(at, errors.find('\n', at) - at);
}

int collections(const std::string& errors, const std::string& kind) {
  int count = 0;
  for (size_t at = errors.find(kind); at != std::string::npos; at = errors.find(kind, at + 1)) ++count;
  return count;
}

// The work each page did under the schedule it first ran under, by page
// and thread mode.
std::map<std::string, std::string>& firstWork() {
  static std::map<std::string, std::string> work;
  return work;
}

// What the last full collection the engine logged kept, in MiB; -1 when
// it logged none.
double heapLiveSet(const std::string& errors) {
  double kept = -1;
  for (size_t full = errors.find("=> FullCollection"); full != std::string::npos;
       full = errors.find("=> FullCollection", full + 1)) {
    size_t end = errors.find("kb, p=", full);
    if (end == std::string::npos) break;
    kept = std::atof(errors.c_str() + errors.rfind("=> ", end) + 3) / 1024;
  }
  return kept;
}

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// The engine's own bound: what its heap may grow by past the live set on
// this machine's memory when the program sets none.
const std::vector<std::string> kEngineOwnGrowth = {"JSC_heapGrowthMaxIncrease=3"};
// The program's bound before: half the live set, no room for the old
// generation.
const std::vector<std::string> kNoOldRoom = {"JSC_heapGrowthMaxIncrease=0.5"};

// Fails the run when the page did other work than under the schedule it
// first ran under.
bool sameWork(benchmark::State& state, const std::string& page, const std::string& work) {
  std::string key = page + " in thread mode " + std::to_string(state.range(0));
  auto [first, inserted] = firstWork().emplace(key, work);
  if (inserted || first->second == work) return true;
  state.SkipWithError(("the page did other work than under another schedule: " + work + " against " +
                       first->second).c_str());
  return false;
}

void measurePeak(benchmark::State& state, const std::string& script, std::vector<std::string> env = {}) {
  std::string game = writePage(script);
  std::string cache = game + "/cache";
  env.push_back("JSC_logGC=1");
  double peakKiB = 0, cpu = 0, gap = 0, heap = 0;
  int full = 0, young = 0;
  for (auto _ : state) {
    zelo::bench::BenchProgram program({MORIX_PROGRAM, game, "--headless", "--frames", std::to_string(g_frames),
                                       "--size", "320x240", "--thread-mode", std::to_string(state.range(0)),
                                       "--cache", cache},
                                      env, true);
    std::string errors;
    while (program.readErrors(errors, 100000)) {
    }
    rusage usage{};
    if (program.waitForEnd(usage) != 0) {
      state.SkipWithError("the morix program did not reach its last frame");
      break;
    }
    peakKiB = std::max(peakKiB, static_cast<double>(usage.ru_maxrss));
    cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    gap = worstGap(errors);
    heap = heapLiveSet(errors);
    full = collections(errors, "=> FullCollection");
    young = collections(errors, "=> EdenCollection");
    if (!sameWork(state, script.substr(0, 64) + std::to_string(script.size()), pageWork(errors))) break;
  }
  state.counters["peak_MiB"] = peakKiB / 1024;
  state.counters["cpu_s"] = cpu;
  state.counters["cpu_ms_per_frame"] = cpu * 1000 / g_frames;
  state.counters["full_collections"] = full;
  state.counters["young_collections"] = young;
  state.counters["worst_gap_ms"] = gap;
  state.counters["heap_live_MiB"] = heap;
  state.counters["frames"] = g_frames;
  std::error_code error;
  std::filesystem::remove_all(game, error);
}

// About 40 MB of live objects; the churn about 2.5 MB a frame, kept 4 frames.
constexpr int kLive = 300000, kChurn = 20000, kKeep = 4;

// Empty when KAPLAY cannot be fetched.
std::string kaplayScript() {
  std::string kaplay = zelo::test::npmPackageFile("kaplay@3001.0.19", "dist/kaplay.js");
  if (kaplay.empty()) return "";
  std::ifstream file(MORIX_SOURCE_DIR "/bench/app/kaplayScene.js");
  std::stringstream text;
  text << kaplay << "\n;\n" << file.rdbuf();
  return text.str();
}

void measureKaplay(benchmark::State& state, const std::vector<std::string>& env) {
  std::string script = kaplayScript();
  if (script.empty()) {
    // No registry: nothing to measure, and nothing the run failed at.
    for (auto _ : state) benchmark::DoNotOptimize(script);
    state.SetLabel("kaplay could not be fetched from npm");
    return;
  }
  measurePeak(state, script, env);
}

void BM_PeakIdlePage(benchmark::State& state) { measurePeak(state, pageScript(0, 0, 1)); }
void BM_PeakLiveSet(benchmark::State& state) { measurePeak(state, pageScript(kLive, 0, 1)); }
void BM_PeakLiveSetAndChurn(benchmark::State& state) { measurePeak(state, pageScript(kLive, kChurn, kKeep)); }
void BM_PeakLiveSetAndChurnEngineOwnGrowth(benchmark::State& state) {
  measurePeak(state, pageScript(kLive, kChurn, kKeep), kEngineOwnGrowth);
}
void BM_PeakLiveSetAndChurnNoOldRoom(benchmark::State& state) {
  measurePeak(state, pageScript(kLive, kChurn, kKeep), kNoOldRoom);
}
void BM_PeakKaplayScene(benchmark::State& state) { measureKaplay(state, {}); }
void BM_PeakKaplaySceneEngineOwnGrowth(benchmark::State& state) { measureKaplay(state, kEngineOwnGrowth); }
void BM_PeakKaplaySceneNoOldRoom(benchmark::State& state) { measureKaplay(state, kNoOldRoom); }
BENCHMARK(BM_PeakIdlePage)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakLiveSet)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakLiveSetAndChurn)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakLiveSetAndChurnEngineOwnGrowth)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakLiveSetAndChurnNoOldRoom)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakKaplayScene)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakKaplaySceneEngineOwnGrowth)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakKaplaySceneNoOldRoom)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  if (zelo::bench::takeSmokeOption(argc, argv)) g_frames = 20;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
