// What the runtime's own checks of page text cost as the text doubles: a
// font shorthand with a long run of spaces, shader texts with declarations
// that never end, runs of blank lines, comments left open, layers of
// structures and long macro bodies never used. Each hostile text is timed
// against a plain text of the same length through the same call; both must grow linearly (the complexity
// line of each family), where the hostile ones grew with the square or
// worse. Each fails unless every call gave the expected answer.
#include "BenchScriptGame.h"
#include "BenchSmoke.h"
#include "BenchWorkCheck.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const char* kGame = R"JS(
(function frame() { requestAnimationFrame(frame); })();
function rep(s, n) { var r = ''; while (n > 0) { if (n & 1) r += s; s += s; n >>= 1; } return r; }
var gl = document.createElement('canvas').getContext('webgl'), ctx = document.createElement('canvas').getContext('2d');
var head = 'precision mediump float;\nuniform float u;\nvoid main(){ gl_FragColor = vec4(u); }\n';
function structures(n, plain) {
  var text = '';
  for (var layer = 0; layer < 4; layer++)
    for (var k = 0; k < n; k++) {
      var body = '';
      for (var j = 0; j < 8; j++) body += layer && !plain ? 'S' + (layer - 1) + '_' + ((k + j) % n) + ' m' + j + ';' : 'float a' + j + ';';
      text += 'struct S' + layer + '_' + k + ' {' + body + '};\n';
    }
  return 'precision mediump float;\n' + text + 'void main(){ gl_FragColor = vec4(1.0); }\n';
}
// Each text of about n characters, hostile or plain, and the answer its
// check must give.
var texts = {
  font: function (n, plain) { return ['12px a' + rep(plain ? 'b' : ' ', n) + 'c', 'font'] },
  declarations: function (n, plain) {
    return [head + rep(plain ? '//iform float a\n' : 'uniform float a\n', n / 16), plain ? 'compiles' : 'refused'];
  },
  blankLines: function (n, plain) { return [head + rep(plain ? '//\n' : '\n', plain ? n / 3 : n), 'compiles']; },
  openComments: function (n, plain) { return [head + rep(plain ? '/**/' : '/*a', n / 4), plain ? 'compiles' : 'refused']; },
  structures: function (n, plain) { return [structures(Math.round(n / 1400), plain), 'compiles']; },
  // A #define body that is never used against the same words in a comment:
  // the front end stores each token of the body, and a space between two.
  longBody: function (n, plain) { return [head + (plain ? '// ' : '#define B ') + rep('u ', n / 2) + '\n', 'compiles']; }
};
var text, expected;
function make(kind, n, plain) { var made = texts[kind](n, plain); text = made[0]; expected = made[1]; return text.length; }
function check() {
  if (expected === 'font') { ctx.font = '10px x'; ctx.font = text; return ctx.font !== '10px x' ? 1 : 0; }
  var s = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  var verdict = gl.getShaderParameter(s, gl.COMPILE_STATUS) ? 'compiles' : 'refused';
  gl.deleteShader(s);
  return verdict === expected ? 1 : 0;
}
)JS";

void timeChecks(benchmark::State& state, const char* kind, bool plain) {
  zelo::BenchScriptGame game(kGame);
  zelo::morixRuntime& runtime = game.runtime();
  for (int i = 0; i < 3; ++i) runtime.renderFrame();
  std::string make = std::string("make('") + kind + "', " + std::to_string(state.range(0)) + ", " +
                     (plain ? "true" : "false") + ")";
  double right = 0;
  for (auto _ : state) {
    game.scriptNumber(make.c_str());
    auto begin = Clock::now();
    right += game.scriptNumber("check()");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.SetComplexityN(state.range(0));
  zelo::bench::checkBenchWork(state, "checks answered as expected", right, static_cast<double>(state.iterations()));
}

#define PAGE_TEXT_CHECK(name, kind, from, to)                                                                     \
  void BM_Hostile##name(benchmark::State& state) { timeChecks(state, kind, false); }                             \
  BENCHMARK(BM_Hostile##name)->RangeMultiplier(2)->Range(from, to)->Iterations(zelo::bench::smokeOr(3))           \
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);                                \
  void BM_Plain##name(benchmark::State& state) { timeChecks(state, kind, true); }                                \
  BENCHMARK(BM_Plain##name)->RangeMultiplier(2)->Range(from, to)->Iterations(zelo::bench::smokeOr(3))             \
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

PAGE_TEXT_CHECK(FontOfSpaces, "font", 1 << 15, 1 << 19)
PAGE_TEXT_CHECK(DeclarationsThatNeverEnd, "declarations", 1 << 16, 1 << 19)
PAGE_TEXT_CHECK(BlankLines, "blankLines", 1 << 16, 1 << 19)
PAGE_TEXT_CHECK(OpenComments, "openComments", 1 << 15, 1 << 18)
PAGE_TEXT_CHECK(StructureLayers, "structures", 1 << 15, 1 << 18)
PAGE_TEXT_CHECK(LongMacroBody, "longBody", 1 << 17, 1 << 20)

} // namespace
