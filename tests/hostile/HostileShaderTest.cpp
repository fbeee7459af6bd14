// Shaders whose preprocessor text nests, repeats or declares past what the
// front end can take in bounded time and stack: #if expressions of deep
// parentheses, long chains of unary and binary operators, huge parameter
// lists. Each compile fails with a log and the game runs on to draw with a
// plain program, in both thread modes and well within the run's limit.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// Each case is a function of n making the text between the precision line
// and main; the small n must compile, the large one (deep enough to end the
// process where the front end recurses) must be refused.
const char* const kShaders = R"JS(
function rep(s, n) { var r = ''; while (n > 0) { if (n & 1) r += s; s += s; n >>= 1; } return r; }
function params(n) { var p = []; for (var i = 0; i < n; i++) p.push('a' + i); return p.join(','); }
var cases = [
  ['parentheses', function (n) { return '#if ' + rep('(', n) + '1' + rep(')', n) + '\n#define OK 1.0\n#endif\n'; },
   100000],
  ['not', function (n) { return '#if ' + rep('!', 2 * n) + '1\n#define OK 1.0\n#endif\n'; }, 50000],
  ['complement', function (n) { return '#if ' + rep('~', 2 * n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['minus', function (n) { return '#if ' + rep('- ', 2 * n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['plus', function (n) { return '#if ' + rep('+ ', n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['sum', function (n) { return '#if ' + rep('1+', n) + '1 > 0\n#define OK 1.0\n#endif\n'; }],
  ['and', function (n) { return '#if ' + rep('1 && ', n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['or', function (n) { return '#if ' + rep('0 || ', n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['defined', function (n) { return '#define X\n#if ' + rep('defined(X) && ', n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['nested defined', function (n) {
    return '#define X\n#if ' + rep('(defined(X) && ', n) + '1' + rep(')', n) + '\n#define OK 1.0\n#endif\n'; }],
  ['expanded to a long expression', function (n) {
    return '#define P ' + rep('(', 64) + '\n#define Q ' + rep(')', 64) + '\n#if ' + rep('P ', n >> 6) + '1' +
           rep(' Q', n >> 6) + '\n#define OK 1.0\n#endif\n'; }],
  ['empty macros', function (n) { return '#define E\n#if ' + rep('E ', n) + '1\n#define OK 1.0\n#endif\n'; }],
  ['parameters', function (n) { return '#define F(' + params(n) + ') 1.0\n#define OK F(' + rep('u,', n - 1) + 'u)\n'; }],
  ['parameters never used', function (n) { return '#define F(' + params(n) + ') 1.0\n#define OK 1.0\n'; }],
  ['calls nested in arguments', function (n) {
    return '#define F(x) x\n#define OK ' + rep('F(', n) + '1.0' + rep(')', n) + '\n'; }]
];
var gl = document.createElement('canvas').getContext('webgl');
function compiles(text) {
  var s = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(s, 'precision mediump float;\nuniform float u;\n' + text + 'void main(){ gl_FragColor = vec4(OK); }\n');
  gl.compileShader(s);
  var ok = gl.getShaderParameter(s, gl.COMPILE_STATUS);
  return ok ? 'compiles' : /ERROR/.test(gl.getShaderInfoLog(s)) ? 'refused with a log' : 'refused without a log';
}
cases.forEach(function (c) {
  console.log('RESULT ' + c[0] + ' small ' + compiles(c[1](16)));
  console.log('RESULT ' + c[0] + ' large ' + compiles(c[1](c[2] || 20000)));
});
var vs = gl.createShader(gl.VERTEX_SHADER);
gl.shaderSource(vs, 'attribute vec4 p; void main(){ gl_Position = p; }');
gl.compileShader(vs);
var fs = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(fs, 'precision mediump float; void main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }');
gl.compileShader(fs);
var program = gl.createProgram();
gl.attachShader(program, vs);
gl.attachShader(program, fs);
gl.linkProgram(program);
console.log('RESULT plain program links ' + gl.getProgramParameter(program, gl.LINK_STATUS));
console.log('RESULT done');
)JS";

TEST(HostileShader, PreprocessorTextsPastTheBoundsFailWithALogAndTheGameRunsOn) {
  ScratchDir game;
  writeGame(game, kShaders);
  const char* const names[] = {"parentheses", "not", "complement", "minus", "plus", "sum", "and", "or",
                               "defined", "nested defined", "expanded to a long expression", "empty macros",
                               "parameters", "parameters never used", "calls nested in arguments"};
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode}, "RESULT done", std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : names) {
      EXPECT_TRUE(has(run, std::string("RESULT ") + name + " small compiles\n")) << name << "\n" << run.output;
      EXPECT_TRUE(has(run, std::string("RESULT ") + name + " large refused with a log\n")) << name << "\n"
                                                                                           << run.output;
    }
    EXPECT_TRUE(has(run, "RESULT plain program links true")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
