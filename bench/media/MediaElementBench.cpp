// What sound elements' loads cost the script thread, in the engine run on
// this thread (thread mode 1): elements that each give up a series of
// sources (WAV, Ogg and MP3 files of the game, each a new load) before their
// last, against the same number of sources each loaded to its end by an
// element of its own. The time is the script thread's busy time: the
// sources set, then the frames that deliver the answers, less what as many
// idle frames take; the waits for the workers between frames are not
// counted. Both fail unless every source was set, every element answered
// for its last source and no answer of a given-up source came.
#include "BenchScriptGame.h"
#include "BenchWorkCheck.h"
#include "JMLoadingLayer.h"
#include "JMMediaLayer.h"
#include "SoundFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kElements = 10;
constexpr int kSourcesEach = 6;

const char* kGame = R"JS(
(function frame() { requestAnimationFrame(frame); })();
var kinds = ['tone.wav', 'tone.ogg', 'tone.mp3'], round = 0, sets = 0, answered = 0, stale = 0, kept = [];
function element() {
  var a = new Audio();
  a.addEventListener('canplaythrough', function () { if (a.src === a.lastSrc) answered++; else stale++; });
  a.addEventListener('error', function () { stale++; });
  kept.push(a);
  return a;
}
function set(a, url) { a.src = url; a.lastSrc = a.src; sets++; }
// count elements, each given perElement sources in a row: the last counts.
function startRound(count, perElement) {
  round++; sets = 0; answered = 0; stale = 0; kept = [];
  for (var e = 0; e < count; e++) {
    var a = element();
    for (var k = 0; k < perElement; k++) set(a, kinds[(e + k) % 3] + '?r' + round + 'e' + e + 'k' + k);
  }
  return sets;
}
)JS";

double seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

double frameSeconds(zelo::morixRuntime& runtime) {
  auto begin = Clock::now();
  runtime.renderFrame();
  return seconds(Clock::now() - begin);
}

// The median of idle frames, taken before the loads.
double idleFrameSeconds(zelo::morixRuntime& runtime) {
  std::vector<double> frames;
  for (int i = 0; i < 21; ++i) frames.push_back(frameSeconds(runtime));
  std::nth_element(frames.begin(), frames.begin() + 10, frames.end());
  return frames[10];
}

void writeSounds(const std::filesystem::path& dir) {
  zelo::test::SineSpec tone;
  tone.seconds = 0.3;
  tone.rate = 44100;
  auto write = [&dir](const char* name, const zelo::test::Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  };
  write("tone.wav", zelo::test::makeSineWave(tone));
  write("tone.ogg", zelo::test::makeSineOgg({tone}));
  write("tone.mp3", zelo::test::makeSineMp3(tone));
}

void timeLoads(benchmark::State& state, int elements, int perElement) {
  zelo::installLoadingLayer();
  zelo::installMediaLayer();
  zelo::BenchScriptGame game(kGame);
  writeSounds(game.gameDir());
  zelo::morixRuntime& runtime = game.runtime();
  for (int i = 0; i < 3; ++i) runtime.renderFrame();
  double idle = idleFrameSeconds(runtime);
  std::string start = "startRound(" + std::to_string(elements) + ", " + std::to_string(perElement) + ")";
  double sets = 0, answered = 0, stale = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    sets += game.scriptNumber(start.c_str());
    double busy = seconds(Clock::now() - begin);
    for (int frame = 0; frame < 20000 && game.scriptNumber("answered + stale") < elements; ++frame) {
      busy += frameSeconds(runtime) - idle;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetIterationTime(busy);
    answered += game.scriptNumber("answered");
    stale += game.scriptNumber("stale");
  }
  auto rounds = static_cast<double>(state.iterations());
  if (zelo::bench::checkBenchWork(state, "sources set", sets, rounds * kElements * kSourcesEach) &&
      zelo::bench::checkBenchWork(state, "last sources ready", answered, rounds * elements))
    zelo::bench::checkBenchWork(state, "answers of given-up sources", stale, 0);
}

void BM_ScriptTimeOfLoadsUnderSourceChurn(benchmark::State& state) {
  timeLoads(state, kElements, kSourcesEach);
}
BENCHMARK(BM_ScriptTimeOfLoadsUnderSourceChurn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_ScriptTimeOfPlainLoads(benchmark::State& state) { timeLoads(state, kElements * kSourcesEach, 1); }
BENCHMARK(BM_ScriptTimeOfPlainLoads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
