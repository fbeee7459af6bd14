// What one media call costs the script thread, in the engine run on this
// thread (thread mode 1), as the number of video players grows: a video's
// src =, play(), pause() and currentTime = with 1 and with 50 players
// (all but the one called looping a clip), beside the same calls on a
// sound, whose cost is the baseline. The time is the call alone, from the
// script's side; what the players do on their own threads is not counted.
// Each fails unless every video answered its load and the called element
// did what it was asked.
#include "BenchScriptGame.h"
#include "BenchSmoke.h"
#include "BenchWorkCheck.h"
#include "JMLoadingLayer.h"
#include "JMMediaLayer.h"
#include "SoundFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* kGame = R"JS(
(function frame() { requestAnimationFrame(frame); })();
var videos = [], sound = null, round = 0;
function makeVideos(count) {
  for (var i = 0; i < count; i++) {
    var video = document.createElement('video');
    video.muted = true;
    video.loop = i > 0;
    video.src = 'clip.mp4?' + i;
    videos.push(video);
  }
  sound = new Audio('tone.ogg');
  sound.muted = true;
  sound.loop = true;
}
function ready() {
  var count = sound.readyState === 4 ? 1 : 0;
  for (var i = 0; i < videos.length; i++) if (videos[i].readyState === 4) count++;
  return count;
}
// The others play on while the first is called.
function playOthers() { for (var i = 1; i < videos.length; i++) videos[i].play(); }
// Each call, and what puts the element where the call does something.
var calls = {
  src: function (e) { round++; e.src = (e === sound ? 'tone.ogg?' : 'clip.mp4?') + round; return 1; },
  play: function (e) { e.play(); return e.paused ? 0 : 1; },
  pause: function (e) { e.pause(); return e.paused ? 1 : 0; },
  time: function (e) { e.currentTime = (round++ % 10) / 10; return 1; }
};
var before = {
  src: function () { return 1; },
  play: function (e) { e.pause(); return 1; },
  pause: function (e) { e.play(); return 1; },
  time: function () { return 1; }
};
)JS";

void writeMedia(const std::filesystem::path& dir) {
  std::filesystem::copy_file(MORIX_TEST_DATA_DIR "/media/bars.mp4", dir / "clip.mp4");
  zelo::test::SineSpec tone;
  tone.seconds = 2;
  tone.rate = 44100;
  zelo::test::Bytes ogg = zelo::test::makeSineOgg({tone});
  std::ofstream(dir / "tone.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
}

// Frames until every element can play (120 s at most: fifty players load
// side by side, which on a busy two-core machine took past half a minute);
// the count ready.
double awaitReady(zelo::BenchScriptGame& game, int elements) {
  auto until = Clock::now() + std::chrono::seconds(120);
  while (game.scriptNumber("ready()") < elements && Clock::now() < until) {
    game.runtime().renderFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return game.scriptNumber("ready()");
}

// call: a member of calls; element: "videos[0]" or "sound".
void timeCall(benchmark::State& state, const std::string& call, const std::string& element) {
  int players = static_cast<int>(state.range(0));
  zelo::installLoadingLayer();
  zelo::installMediaLayer();
  zelo::BenchScriptGame game(kGame);
  writeMedia(game.gameDir());
  for (int i = 0; i < 3; ++i) game.runtime().renderFrame();
  game.scriptNumber(("makeVideos(" + std::to_string(players) + ")").c_str());
  if (!zelo::bench::checkBenchWork(state, "elements ready", awaitReady(game, players + 1), players + 1)) return;
  game.scriptNumber("playOthers()");
  std::string expression = "calls." + call + "(" + element + ")";
  std::string prepare = "before." + call + "(" + element + ")";
  double done = 0;
  for (auto _ : state) {
    game.scriptNumber(prepare.c_str());
    auto begin = Clock::now();
    done += game.scriptNumber(expression.c_str());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    // The players' answers are delivered between calls, as frames do.
    game.runtime().renderFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  zelo::bench::checkBenchWork(state, "calls that did what was asked", done, static_cast<double>(state.iterations()));
}

void BM_VideoCall(benchmark::State& state, const char* call) { timeCall(state, call, "videos[0]"); }
void BM_SoundCall(benchmark::State& state, const char* call) { timeCall(state, call, "sound"); }

#define MEDIA_CALL(kind, call)                                                                              \
  BENCHMARK_CAPTURE(BM_##kind##Call, call, #call)->Arg(1)->Arg(50)->ArgName("players")                        \
      ->Iterations(zelo::bench::smokeOr(20))->Unit(benchmark::kMicrosecond)->UseManualTime()

MEDIA_CALL(Video, src);
MEDIA_CALL(Video, play);
MEDIA_CALL(Video, pause);
MEDIA_CALL(Video, time);
MEDIA_CALL(Sound, src);
MEDIA_CALL(Sound, play);
MEDIA_CALL(Sound, pause);
MEDIA_CALL(Sound, time);

} // namespace

BENCHMARK_MAIN();
