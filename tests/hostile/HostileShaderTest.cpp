// Shaders whose text nests, repeats or declares past what the front end and
// the driver can take in bounded time and stack: #if expressions of deep
// parentheses, long chains of unary and binary operators, huge parameter
// lists, and in the shader's own code deep expressions, swizzles, comma
// operators, nested loops, blocks and structures. Each compile fails with a
// log and the game runs on to draw with a plain program, in both thread
// modes and well within the run's limit.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zelo::test {
namespace {

// The page's helpers: rep repeats a text, verdict compiles a fragment shader.
const char* const kHelpers = R"JS(
function rep(s, n) { var r = ''; while (n > 0) { if (n & 1) r += s; s += s; n >>= 1; } return r; }
var gl = document.createElement('canvas').getContext('webgl');
function verdict(text) {
  var s = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(s, text);
  gl.compileShader(s);
  var ok = gl.getShaderParameter(s, gl.COMPILE_STATUS);
  lastLog = String(gl.getShaderInfoLog(s));
  return ok ? 'compiles' : /ERROR|error/.test(lastLog) ? 'refused with a log' : 'refused without a log';
}
var lastLog = '';
)JS";

// After the cases, a plain program still links.
const char* const kPlainProgram = R"JS(
cases.forEach(function (c) {
  console.log('RESULT ' + c[0] + ' small ' + verdict(c[1](16)));
  console.log('RESULT ' + c[0] + ' large ' + verdict(c[1](c[2])));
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

// Each case is a function of n making a shader and a large n: the text at
// 16 must compile, the one at the large n (deep enough to end the process
// where the front end recurses) must be refused.
const char* const kPreprocessorTexts = R"JS(
function params(n) { var p = []; for (var i = 0; i < n; i++) p.push('a' + i); return p.join(','); }
function ok(text) { return 'precision mediump float;\nuniform float u;\n' + text + 'void main(){ gl_FragColor = vec4(OK); }\n'; }
var cases = [
  ['parentheses', function (n) { return ok('#if ' + rep('(', n) + '1' + rep(')', n) + '\n#define OK 1.0\n#endif\n'); },
   100000],
  ['not', function (n) { return ok('#if ' + rep('!', 2 * n) + '1\n#define OK 1.0\n#endif\n'); }, 50000],
  ['complement', function (n) { return ok('#if ' + rep('~', 2 * n) + '1\n#define OK 1.0\n#endif\n'); }, 20000],
  ['minus', function (n) { return ok('#if ' + rep('- ', 2 * n) + '1\n#define OK 1.0\n#endif\n'); }, 20000],
  ['plus', function (n) { return ok('#if ' + rep('+ ', n) + '1\n#define OK 1.0\n#endif\n'); }, 20000],
  ['sum', function (n) { return ok('#if ' + rep('1+', n) + '1 > 0\n#define OK 1.0\n#endif\n'); }, 20000],
  ['and', function (n) { return ok('#if ' + rep('1 && ', n) + '1\n#define OK 1.0\n#endif\n'); }, 20000],
  ['or', function (n) { return ok('#if ' + rep('0 || ', n) + '1\n#define OK 1.0\n#endif\n'); }, 20000],
  ['defined', function (n) { return ok('#define X\n#if ' + rep('defined(X) && ', n) + '1\n#define OK 1.0\n#endif\n'); },
   20000],
  ['nested defined', function (n) {
    return ok('#define X\n#if ' + rep('(defined(X) && ', n) + '1' + rep(')', n) + '\n#define OK 1.0\n#endif\n'); },
   20000],
  ['expanded to a long expression', function (n) {
    return ok('#define P ' + rep('(', 64) + '\n#define Q ' + rep(')', 64) + '\n#if ' + rep('P ', n >> 6) + '1' +
              rep(' Q', n >> 6) + '\n#define OK 1.0\n#endif\n'); }, 20000],
  ['empty macros', function (n) { return ok('#define E\n#if ' + rep('E ', n) + '1\n#define OK 1.0\n#endif\n'); },
   20000],
  ['parameters', function (n) { return ok('#define F(' + params(n) + ') 1.0\n#define OK F(' + rep('u,', n - 1) + 'u)\n'); },
   20000],
  ['parameters never used', function (n) { return ok('#define F(' + params(n) + ') 1.0\n#define OK 1.0\n'); }, 20000],
  ['calls nested in arguments', function (n) {
    return ok('#define F(x) x\n#define OK ' + rep('F(', n) + '1.0' + rep(')', n) + '\n'); }, 20000]
];
)JS";

// The shader's own code nesting n deep: swizzles as deep as ended the
// process, comma operators and nested loops as deep as held the script
// thread for tens of seconds, blocks and if statements past the parser's
// own bound, the rest just past the measure's.
const char* const kSourceTexts = R"JS(
function main(text, declarations) {
  return 'precision mediump float;\nuniform float u;\nfloat f(float x) { return x; }\n' + (declarations || '') +
         'void main() {\n  float x = u;\n  ' + text + '\n  gl_FragColor = vec4(x);\n}\n';
}
function structures(n) {
  var text = 'struct S0 { float a; };\n';
  for (var i = 1; i < n; i++) text += 'struct S' + i + ' { S' + (i - 1) + ' a; S' + (i - 1) + ' b; };\n';
  return text + 'uniform S' + (n - 1) + ' s;\n';
}
var cases = [
  ['parentheses', function (n) { return main('x = ' + rep('(', n) + 'u' + rep(')', n) + ';'); }, 3000],
  ['calls', function (n) { return main('x = ' + rep('f(', n) + 'u' + rep(')', n) + ';'); }, 3000],
  ['unary operators', function (n) { return main('x = ' + rep('- ', n) + 'u;'); }, 3000],
  ['a long sum', function (n) { return main('x = u' + rep(' + u', n) + ';'); }, 3000],
  ['conditionals', function (n) { return main('x = ' + rep('u > 0.5 ? u : ', n) + 'u;'); }, 3000],
  ['swizzles', function (n) { return main('vec4 v = vec4(u);\n  x = v' + rep('.wzyx', n) + '.x;'); }, 30000],
  ['comma operators', function (n) { return main('x = (' + rep('x = x + u, ', n) + 'x);'); }, 10000],
  ['blocks', function (n) { return main(rep('{', n) + 'x = u;' + rep('}', n)); }, 6000],
  ['if statements', function (n) { return main(rep('if (u > 0.5) ', n) + 'x = u;'); }, 6000],
  ['loops', function (n) { return main(rep('for (int i = 0; i < 2; i++) ', n >> 1) + 'x += u;'); }, 40],
  ['loops in blocks', function (n) {
    return main(rep('for (int i = 0; i < 2; i++) { x += u; ', n >> 1) + rep('}', n >> 1)); }, 40],
  ['structures', function (n) { return main('x = s.a.a.b.a;', structures(n >> 2)); }, 2000]
];
)JS";

void expectEachRefusedWithALog(const std::string& cases, const std::vector<std::string>& names) {
  ScratchDir game;
  writeGame(game, std::string(kHelpers) + cases + kPlainProgram);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode}, "RESULT done", std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : names) {
      EXPECT_TRUE(has(run, "RESULT " + name + " small compiles\n")) << name << "\n" << run.output;
      EXPECT_TRUE(has(run, "RESULT " + name + " large refused with a log\n")) << name << "\n" << run.output;
    }
    EXPECT_TRUE(has(run, "RESULT plain program links true")) << run.output;
  }
}

TEST(HostileShader, PreprocessorTextsPastTheBoundsFailWithALogAndTheGameRunsOn) {
  expectEachRefusedWithALog(kPreprocessorTexts,
                            {"parentheses", "not", "complement", "minus", "plus", "sum", "and", "or", "defined",
                             "nested defined", "expanded to a long expression", "empty macros", "parameters",
                             "parameters never used", "calls nested in arguments"});
}

TEST(HostileShader, CodeNestingPastTheBoundsFailsWithALogAndTheGameRunsOn) {
  expectEachRefusedWithALog(kSourceTexts, {"parentheses", "calls", "unary operators", "a long sum", "conditionals",
                                           "swizzles", "comma operators", "blocks", "if statements", "loops",
                                           "loops in blocks", "structures"});
}

// Every directive, each repeated line after line and each followed by every
// expression production nested, and every expression and statement
// production of the code nested: each as far as the length bound lets it
// go; calls nested in arguments through every shape of macro, long macro
// bodies, and texts of no macro at all. Each compiles or fails with a log
// naming what it refuses, and the game runs on.
const char* const kSearch = R"JS(
var bound = 2 * 1024 * 1024 - 256;
function fill(head, unit, tail, close) {
  var n = Math.floor((bound - head.length - tail.length) / (unit.length + (close || '').length));
  return head + rep(unit, n) + (close ? rep(close, n) : '') + tail;
}
var shaderMain = 'void main(){ gl_FragColor = vec4(1.0); }\n';
var top = 'precision mediump float;\nuniform float u;\n#define X 1\n#define F(a) a\n#define H F\n';
var directives = ['define Y', 'undef X', 'if', 'ifdef X', 'ifndef X', 'elif', 'else', 'endif', 'error', 'pragma',
                  'extension all : warn', 'version 100', 'line', 'unknown', ''];
var expressions = [['(', ')'], ['!', ''], ['~', ''], ['- ', ''], ['+ ', ''], ['1+', ''], ['1*', ''], ['1&&', ''],
                   ['0||', ''], ['1?', ':1'], ['(1,', ')'], ['defined(X)&&', ''], ['(defined X&&', ')'], ['X+', ''],
                   ['F(', ')'], ['F((', '))'], ['H(', ')']];
var statements = [['(', ')'], ['- ', ''], ['f(', ')'], ['vec4(', ').x'], ['u+', ''], ['u>0.5?u:', ''], ['(x=u,', ')'],
                  ['x+=', ''], ['F(', ')'], ['H(', ')']];
var blocks = [['{', '}'], ['if(u>0.5)', ''], ['for(int i=0;i<2;i++)', ''], ['{x=u;', '}'], ['#if 1\n', '#endif\n'],
              ['#ifdef X\n', '#endif\n'], ['#if 0\n', '#endif\n']];
var cases = [];
// Each directive meets a fifth of the productions, each production three
// directives, turn by turn: the whole product takes minutes.
directives.forEach(function (d, i) {
  cases.push(['#' + d + ' lines', function () { return fill(top, '#' + d + ' 0\n', shaderMain); }]);
  expressions.forEach(function (e, j) {
    if ((i + j) % 5 === 0) cases.push(['#' + d + ' ' + e[0], function () { return fill(top + '#' + d + ' ', e[0], '1\n' + shaderMain, e[1]); }]);
  });
});
cases.push(['#elif chain', function () { return fill(top + '#if 0\n', '#elif 0\n', '#endif\n' + shaderMain); }]);
cases.push(['#if chain', function () { return fill(top, '#if 1\n#endif\n', shaderMain); }]);
var code = top + 'float f(float a) { return a; }\nvoid main(){ float x = u;\n';
statements.forEach(function (e) {
  cases.push(['code ' + e[0], function () { return fill(code + 'x = ', e[0], 'u;\ngl_FragColor = vec4(x); }\n', e[1]); }]);
});
blocks.forEach(function (e) {
  cases.push(['block ' + e[0], function () { return fill(code, e[0], 'x=u;\ngl_FragColor = vec4(x); }\n', e[1]); }]);
});
var plainTop = 'precision mediump float;\nuniform float u;\n';
// Calls nested in arguments through each shape of macro, doubling in
// depth: shallow ones compile, deep ones are refused with a log naming the
// macros, and none takes the front end past its bounds. (The driver reads
// a call nested in the arguments of a call made through an alias as a
// function of the alias's name, which the front end expands: those
// compile or are refused, with a log.)
var shapes = [['passed on', '#define F(a) a\n', 'F('], ['unused', '#define K(a) u\n', 'K('],
              ['in parentheses', '#define F(a) (a)\n', 'F('], ['two parameters', '#define F(a, b) a + b\n', 'F(u, '],
              ['through a second macro', '#define F(a) a\n#define G(a) F(a)\n', 'G('],
              ['through an alias', '#define F(a) a\n#define H F\n', 'H('],
              ['alternating two macros', '#define F(a) a\n#define B(d) d\n', 'B(F(']];
shapes.forEach(function (shape) {
  for (var depth = 16; depth <= 4096; depth *= 4) (function (depth) {
    cases.push(['macros nested ' + shape[0] + ' ' + depth, function () {
      return plainTop + shape[1] + 'void main(){ gl_FragColor = vec4(' + rep(shape[2], depth) + 'u' +
             rep(')', depth * (shape[2].split('(').length - 1)) + '); }\n';
    }, depth === 16 && shape[0] !== 'through an alias' ? 'compiles' : null]);
  })(depth);
});
// Long #define bodies, used or not: a megabyte never used compiles, used
// it expands past the bound, and one-character tokens without spaces at
// the length bound pass the bound of written tokens.
var longBody = top + '#define B ' + rep('u ', 1 << 19) + '\n';
cases.push(['a long body', function () { return longBody + shaderMain; }, 'compiles']);
cases.push(['a long body used', function () { return longBody + 'void main(){ gl_FragColor = vec4(B); }\n'; }]);
cases.push(['a long body of one-character tokens', function () { return fill(top + '#define B ', 'u+', 'u\n' + shaderMain); }]);
// Texts of no macro at all, at the length bound: a refusal names the text,
// never macros it does not have.
var plainCode = plainTop + 'void main(){ float x = u;\n';
[['statements', 'x+=u;', ''], ['empty statements', ';', ''], ['a sum', 'u+', ''], ['blocks', '{', '}'],
 ['parentheses', '(', ')']].forEach(function (p) {
  cases.push(['plain ' + p[0], function () { return fill(plainCode + 'x = ', p[1], 'u;\ngl_FragColor = vec4(x); }\n', p[2]); },
              null, true]);
});
var kinds = {};
// A share of the cases, so each run stays short under the sanitizers.
cases = cases.filter(function (c, k) { return k % SHARES === SHARE; });
cases.forEach(function (c) {
  var text = c[1]();
  if (text.length > bound + 256) throw new Error('case ' + c[0] + ' is past the bound');
  var v = verdict(text);
  kinds[v] = (kinds[v] || 0) + 1;
  if (v === 'refused without a log') console.log('RESULT ' + c[0] + ' ' + v);
  if (c[2] && v !== c[2]) console.log('RESULT ' + c[0] + ' not as expected: ' + v + ' ' + lastLog);
  if (c[3] && /macro/.test(lastLog)) console.log('RESULT ' + c[0] + ' blames macros: ' + lastLog);
});
console.log('RESULT searched ' + cases.length + ': ' + JSON.stringify(kinds));
// The driver has compiled every shader before the run is stopped.
gl.getError();
console.log('RESULT done');
)JS";

// Texts the runtime's own checks once read in quadratic time or worse,
// each large, with the answer a browser gives; and a font shorthand with a
// long run of spaces, which keeps its family.
const char* const kLongChecks = R"JS(
var head = 'precision mediump float;\nuniform float u;\nvoid main(){ gl_FragColor = vec4(u); }\n';
function layers(depth, n) {
  var text = '';
  for (var layer = 0; layer < depth; layer++)
    for (var k = 0; k < n; k++) {
      var body = '';
      for (var j = 0; j < n; j++) body += layer ? 'S' + (layer - 1) + '_' + j + ' m' + j + ';' : 'float a' + j + ';';
      text += 'struct S' + layer + '_' + k + ' {' + body + '};\n';
    }
  return 'precision mediump float;\n' + text + 'void main(){ gl_FragColor = vec4(1.0); }\n';
}
var checks = [
  ['declarations that never end', head + rep('uniform float a\n', 20000), 'refused with a log'],
  ['blank lines', head + rep('\n', 200000), 'compiles'],
  ['comments left open', head + rep('/*a', 30000), 'refused with a log'],
  ['four layers of structures', layers(4, 24), 'compiles'],
  ['five layers of structures', layers(5, 8), 'refused with a log'],
  ['a long word in a comment', '// ' + rep('_', 300) + '\n' + head, 'compiles'],
  ['a long word in a comment left open', head + '/* ' + rep('_', 300), 'refused with a log'],
  ['a long word in the code', head + 'float ' + rep('a', 300) + ';\n', 'refused with a log'],
  ['constant lists nested deep in a false branch',
   '#if 0\nconst float c = ' + rep('(1.0, ', 20000) + '1.0' + rep(')', 20000) + ';\n#endif\n' + head, 'compiles'],
  ['a constant list', 'precision mediump float;\nconst float c = (1.0, 2.0);\nvoid main(){ gl_FragColor = vec4(c); }\n',
   'compiles']
];
checks.forEach(function (c) { console.log('RESULT ' + c[0] + ': ' + verdict(c[1]) + ' (' + c[2] + ')'); });
// A chain of macros doubling ten times, called through a name pasted
// together: refused before the front end's preprocessor expands it.
var pasted = 'precision mediump float;\nuniform float u;\n#define CAT(a, b) a##b\n#define F0(x) (x+1.0)\n';
for (var i = 1; i <= 10; i++) pasted += '#define F' + i + '(x) F' + (i - 1) + '(F' + (i - 1) + '(x))\n';
var pastedShader = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(pastedShader, pasted + 'void main(){ gl_FragColor = vec4(CAT(F, 10)(u)); }\n');
gl.compileShader(pastedShader);
console.log('RESULT a call through a pasted name: ' + gl.getShaderInfoLog(pastedShader));
var ctx = document.createElement('canvas').getContext('2d');
var font = 'bold 12px Noto' + rep(' ', 100000) + 'Sans';
ctx.font = font;
console.log('RESULT font taken ' + (ctx.font === font));
console.log('RESULT done');
)JS";

TEST(HostileShader, LongTextsAreCheckedAsBrowsersAnswer) {
  ScratchDir game;
  writeGame(game, std::string(kHelpers) + kLongChecks);
  MorixRun run = runMorixUntil({game.path()}, "RESULT done", std::chrono::seconds(60));
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* check : {"declarations that never end: refused with a log (refused with a log)",
                            "blank lines: compiles (compiles)", "comments left open: refused with a log (refused",
                            "four layers of structures: compiles (compiles)",
                            "five layers of structures: refused with a log (refused",
                            "a long word in a comment: compiles (compiles)",
                            "a long word in a comment left open: refused with a log (refused",
                            "a long word in the code: refused with a log (refused",
                            "constant lists nested deep in a false branch: compiles (compiles)",
                            "a constant list: compiles (compiles)", "font taken true",
                            "a call through a pasted name: ERROR: a macro of the shader pastes tokens with ##"})
    EXPECT_TRUE(has(run, std::string("RESULT ") + check)) << check << "\n" << run.output;
}

// The front end's memory for a text is held from the budget while it is
// checked: under a budget of 160 MB a megabyte's #define body (a million
// tokens stored, a pass) whose name a comment writes again (which keeps
// the body where the front end reads it) is refused with a log naming the
// budget, a quarter of it compiles, and so does a plain shader after it. A megabyte's body never expanded (its
// name only tested with #ifdef) is left out of what the front end reads,
// and compiles.
const char* const kBudgetedBodies = R"JS(
var head = 'precision mediump float;\nuniform float u;\n';
var main = 'void main(){ gl_FragColor = vec4(u); }\n';
[['a megabyte', 1 << 19, true], ['a quarter', 1 << 17, true], ['none', 0, true],
 ['a megabyte never expanded', 1 << 19, false]].forEach(function (c) {
    var named = c[2] ? '// B\n' : '#ifdef B\n#endif\n';
    console.log('RESULT body of ' + c[0] + ': ' + verdict(head + '#define B ' + rep('u ', c[1]) + '\n' + named + main) +
                ' ' + (/memory budget/.test(lastLog) ? 'over the budget' : ''));
  });
console.log('RESULT done');
)JS";

TEST(HostileShader, AShaderWhoseFrontEndMemoryPassesTheBudgetIsRefusedWithALog) {
  ScratchDir game;
  writeGame(game, std::string(kHelpers) + kBudgetedBodies);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--memory-budget", "160"}, "RESULT done",
                                 std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run, "RESULT body of a megabyte: refused with a log over the budget")) << run.output;
    EXPECT_TRUE(has(run, "RESULT body of a quarter: compiles \n")) << run.output;
    EXPECT_TRUE(has(run, "RESULT body of none: compiles \n")) << run.output;
    EXPECT_TRUE(has(run, "RESULT body of a megabyte never expanded: compiles \n")) << run.output;
  }
}

constexpr int kSearchShares = 4;

// A thread mode and a share of the search's cases.
class HostileShaderSearch : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(HostileShaderSearch, EveryDirectiveAndProductionAtTheLengthBoundEndsWithALog) {
  auto [mode, share] = GetParam();
  ScratchDir game;
  writeGame(game, std::string(kHelpers) + "var SHARES = " + std::to_string(kSearchShares) + ", SHARE = " +
                      std::to_string(share) + ";\n" + kSearch);
  // A guard against a hang, not a measure: a share of the search takes about
  // a minute in the release build and more than two under the sanitizers.
  MorixRun run =
      runMorixUntil({game.path(), "--thread-mode", std::to_string(mode)}, "RESULT done", std::chrono::seconds(300));
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(has(run, "RESULT searched")) << run.output;
  EXPECT_FALSE(has(run, "without a log")) << run.output;
  EXPECT_FALSE(has(run, "not as expected")) << run.output;
  EXPECT_FALSE(has(run, "blames macros")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ModesAndShares, HostileShaderSearch,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Range(0, kSearchShares)),
                         [](const ::testing::TestParamInfo<HostileShaderSearch::ParamType>& info) {
                           return "mode" + std::to_string(std::get<0>(info.param)) + "_share" +
                                  std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace zelo::test
