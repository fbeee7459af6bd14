// CPU time per frame of a page that measures its elements many times a
// frame, as a game sizing its HUD from getBoundingClientRect and client
// sizes does: 24 nested and positioned elements, each asked for its rect
// and client size four times a frame. The kept layout pass answers them all
// from one pass a frame; the baseline writes an attribute no box depends
// on before every question, so that each is answered from a pass made
// anew. Both fail unless every frame's answers are the answers of a fresh
// pass.
#include <benchmark/benchmark.h>

#include <string>

#include "ScriptGameFrames.h"

namespace zelo {
namespace {

std::string measuringGame(bool passPerQuestion) {
  return R"JS(
var passPerQuestion = )JS" + std::string(passPerQuestion ? "true" : "false") + R"JS(;
var elements = [], frames = 0, marks = 0, lastAnswers = '';
var parent = document.body;
for (var i = 0; i < 24; i++) {
  var el = document.createElement(i % 4 === 3 ? 'canvas' : 'div');
  el.style.cssText = i % 3 === 0 ? 'position:absolute;left:' + (i * 7) + 'px;top:10%;width:50%;padding:2px'
                                 : 'margin-left:4px;margin-top:' + (i % 5) + 'px;border:1px solid red';
  parent.appendChild(el);
  elements.push(el);
  if (i % 8 === 7) parent = document.body; else if (i % 2 === 0) parent = el;
}
function answers() {
  var all = [];
  for (var round = 0; round < 4; round++) {
    for (var k = 0; k < elements.length; k++) {
      if (passPerQuestion) document.documentElement.setAttribute('data-mark', String(marks++));
      var r = elements[k].getBoundingClientRect();
      all.push(r.left, r.top, r.width, r.height, elements[k].clientWidth, elements[k].clientHeight);
    }
  }
  return all.join();
}
function frame() {
  frames++;
  document.documentElement.setAttribute('data-frame', String(frames));
  lastAnswers = answers();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
// 0 when the last frame's answers are those of a pass made now.
function answersDiffering() {
  document.documentElement.setAttribute('data-check', String(frames));
  var saved = passPerQuestion;
  passPerQuestion = true;
  var fresh = answers();
  passPerQuestion = saved;
  return fresh === lastAnswers && lastAnswers.length > 0 ? 0 : 1;
}
)JS";
}

void timeMeasuring(benchmark::State& state, bool passPerQuestion) {
  ScriptGameRun run;
  run.frameCounter = "frames";
  run.finishGL = false;
  run.check = [](benchmark::State& s, BenchScriptGame& game) {
    bench::checkBenchWork(s, "answers unlike a fresh pass's", game.scriptNumber("answersDiffering()"), 0);
  };
  timeScriptGameFrames(state, measuringGame(passPerQuestion), run);
}

void BM_LayoutQueriesFromTheKeptPass(benchmark::State& state) { timeMeasuring(state, false); }
BENCHMARK(BM_LayoutQueriesFromTheKeptPass)->Unit(benchmark::kMillisecond);

void BM_LayoutQueriesEachFromANewPass(benchmark::State& state) { timeMeasuring(state, true); }
BENCHMARK(BM_LayoutQueriesEachFromANewPass)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo
