// The runtime's own copies of the language's methods (a regular
// expression's replace, split and match, an array's slice, splice, map,
// filter and concat, a typed array's subarray and slice, a buffer's slice, a
// promise's then) answer as the language's own do over a generated space of
// inputs, first with the built-ins intact and then with every member the
// language would consult for them replaced by the page with one that throws:
// RegExp.prototype's exec, flags and Symbol-keyed methods, each
// constructor's Symbol.species and the arrays' iterator.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// The cases come from a seeded generator (seed 7), so the same list is drawn in each run. Expected
// answers are taken with the language's own methods before a single member is replaced, then
// compare asks the runtime's copies twice, once on each side of the replacing. Each answer builds
// its expression, list, view and buffer afresh, because splice, lastIndex and the write of 99
// change them. With a = 2 and b = -1, subarray gives [3,4,5], and that write must turn the view
// into [1,2,99,4,5,6]: a copy that did not share memory would show here.
const char* const kCopiesAgainstTheLanguage = R"JS(
var P = _morixPrimordials, log = console.log.bind(console), stringify = JSON.stringify;
// This page's own copies and lists go by index: once it has replaced the
// species and iterators, the language's own would call what it put there.
function listOf(values) {
  var made = [];
  for (var k = 0; k < values.length; k++) if (k in values) made[k] = values[k]; else made.length = k + 1;
  return made;
}
function filled(Kind, values) {
  var made = new Kind(values.length);
  for (var k = 0; k < values.length; k++) made[k] = values[k];
  return made;
}
var seed = 7;
function next() { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed; }
function pick(list) { return list[next() % list.length]; }
var sources = ['a', '\\s+', '(a)(b)?', 'x*', '', '(?<n>b+)', '^', '$', '\\b', '[ab]', '(a|)', '.', '\\d+',
               '(\\w)(\\d)?', '\\uD83D', '.*?', 'a|b|', '\\s*', '#.*$', '^[ \\t]*#'];
var flagSets = ['', 'g', 'i', 'gi', 'y', 'gy', 'u', 'gu', 'm', 'gm', 's', 'gs', 'd', 'gd'];
var shortTexts = ['', 'a', 'ab', 'aab b', 'b a', '  a  b  ', 'xyz', 'aaa', 'a1b22c333', '\uD83D\uDE00a\uD83D',
                  'abab\nab', '#x\n  # y\nab'];
var longText = '';
for (var l = 0; l < 400; l++) longText += (l % 7 ? 'ab ' + l + ' ' : '# line ' + l) + '\n';
var texts = shortTexts.concat([longText]);
var templates = ['', '-', '$$', '$&', '$`', "$'", '$1', '$2', '$01', '$10', '$0', '$<n>', '$<x>', '$<n', '$', 'x$',
                 '[$1|$2]', '$99'];
function joined() { return '<' + Array.prototype.join.call(arguments, '|') + '>'; }
var cases = [];
for (var i = 0; i < 3000; i++) {
  var source = pick(sources), flags = pick(flagSets), text = pick(texts), kind = next() % 8;
  try { new RegExp(source, flags); } catch (e) { continue; }
  cases.push({ source: source, flags: flags, text: text, kind: kind, template: pick(templates),
               limit: [undefined, 0, 1, 2, 5][next() % 5], a: next() % 9 - 4, b: next() % 9 - 4,
               list: [1, 2, , 4, 5, 6].slice(0, next() % 7) });
}
// One case by the language's own methods (OWN) or the runtime's copies.
function answer(c, own) {
  var re = new RegExp(c.source, c.flags), list = listOf(c.list), out;
  var view = filled(Float32Array, [1, 2, 3, 4, 5, 6]), buffer = filled(Uint8Array, [1, 2, 3, 4, 5]).buffer;
  try {
    switch (c.kind) {
      case 0: out = own ? c.text.replace(re, c.template) : P.StringPrototypeReplace(c.text, re, c.template); break;
      case 1: out = own ? c.text.replace(re, joined) : P.StringPrototypeReplace(c.text, re, joined); break;
      case 2: out = own ? c.text.split(re, c.limit) : P.StringPrototypeSplit(c.text, re, c.limit); break;
      case 3:
        var m = own ? c.text.match(re) : P.StringPrototypeMatch(c.text, re);
        out = m && [m.length, m[0], m.index, m[1]];
        break;
      case 4:
        out = own ? [list.slice(c.a, c.b), list.splice(c.a, c.b, 'x', 'y'), list]
                  : [P.ArrayPrototypeSlice(list, c.a, c.b), P.ArrayPrototypeSplice(list, c.a, c.b, 'x', 'y'), list];
        break;
      case 5:
        var twice = function (v, k) { return v * 2 + k; }, odd = function (v) { return v % 2; };
        out = own ? [list.map(twice), list.filter(odd), list.concat([7, [8]], 9)]
                  : [P.ArrayPrototypeMap(list, twice), P.ArrayPrototypeFilter(list, odd), P.ArrayPrototypeConcat(list, [7, [8]], 9)];
        out[0] = out[0].length + ':' + stringify(out[0]);
        break;
      case 6:
        var part = own ? view.subarray(c.a, c.b) : P.TypedArrayPrototypeSubarray(view, c.a, c.b);
        part[0] = 99;
        out = [listOf(part), listOf(view), listOf(own ? view.slice(c.b, c.a) : P.TypedArrayPrototypeSlice(view, c.b, c.a)),
               listOf(new Uint8Array(own ? buffer.slice(c.a, c.b) : P.ArrayBufferPrototypeSlice(buffer, c.a, c.b)))];
        break;
      default: out = own ? re.test(c.text) : P.RegExpPrototypeTest(re, c.text);
    }
    // The engine's own replace leaves a sticky expression's lastIndex where
    // it found it, not past the match as the language's algorithm has it;
    // the runtime uses no sticky expression.
    if (c.kind < 4) out = [out, c.flags.indexOf('y') < 0 ? re.lastIndex : 'sticky'];
  } catch (e) {
    out = 'threw ' + e.name;
  }
  return stringify(out);
}
var expected = cases.map(function (c) { return answer(c, true); });
function compare(when) {
  var differ = 0;
  for (var k = 0; k < cases.length; k++) {
    var got = answer(cases[k], false);
    if (got === expected[k]) continue;
    if (++differ <= 10) log('RESULT differs ' + when + ' ' + stringify(cases[k]) + ': ' + expected[k] + ' | ' + got);
  }
  log('RESULT ' + when + ' ' + cases.length + ' cases, ' + differ + ' differ');
}
compare('intact');
function throws() { throw new Error('the page replaced this'); }
var owners = [RegExp.prototype, Array.prototype, RegExp, Array, Promise, ArrayBuffer, Object.getPrototypeOf(Uint8Array)];
owners.forEach(function (owner) {
  Object.getOwnPropertySymbols(owner).forEach(function (key) {
    var d = Object.getOwnPropertyDescriptor(owner, key);
    if (!d.configurable) return;
    Object.defineProperty(owner, key, d.get ? { get: throws, configurable: true } : { value: throws, configurable: true });
  });
});
['exec', 'test'].forEach(function (name) { RegExp.prototype[name] = throws; });
['flags', 'global', 'ignoreCase', 'multiline', 'dotAll', 'unicode', 'unicodeSets', 'sticky', 'hasIndices'].forEach(function (name) {
  if (Object.getOwnPropertyDescriptor(RegExp.prototype, name)) Object.defineProperty(RegExp.prototype, name, { get: throws });
});
compare('replaced');
var settled = 0;
P.PromisePrototypeThen(Promise.resolve(5), function (v) { settled = v; });
P.PromisePrototypeThen(P.PromisePrototypeThen(Promise.reject(new Error('no')), null, function (e) { return e.message; }),
                       function (v) { log('RESULT then ' + settled + ' ' + v); log('RESULT done'); });
)JS";

// The page does the comparing and C++ reads its verdict lines. The three texts looked for below
// have to stay in step with what compare and the promise callbacks log. A new kind of case needs a
// branch in answer for both values of own, and next() % 8 widened to reach it; otherwise the
// default branch, RegExp's test, takes its place.
TEST(PageBuiltInsReplaced, TheRuntimesCopiesAnswerAsTheLanguagesOwnWhateverThePageReplaced) {
  ScratchDir game;
  writeGame(game, kCopiesAgainstTheLanguage);
  // This line is logged from the innermost promise callback, after both compare passes have run.
  // Its presence therefore tells that the script got through the replacing without throwing at its
  // top level.
  MorixRun run = runMorixUntil({game.path()}, "RESULT done", std::chrono::seconds(60));
  EXPECT_TRUE(has(run, "RESULT done")) << run.output;
  // An output with no verdicts at all would pass this check, which is why the done line is asked
  // for as well. The summary ends in "0 differ", without the text searched for here. Up to ten
  // differing cases a pass are logged in full, with expected and actual answers, so a failure
  // shows the inputs to try again.
  EXPECT_FALSE(has(run, "RESULT differs")) << run.output;
  // Just the start of each summary is matched, because the number of cases depends on the engine:
  // of 3000 draws, those whose source and flags it refuses to compile are left out. The lines of
  // differing cases begin with "RESULT differs", so they cannot stand in for a summary.
  for (const char* when : {"intact", "replaced"})
    EXPECT_TRUE(has(run, std::string("RESULT ") + when)) << when << "\n" << run.output;
  // The 5 is stored by a reaction queued first, and the rejected chain needs one more turn of the
  // job queue before it logs, so settled is already set by then. The "no" is the rejection's
  // message, passed on by a handler registered with null in the fulfilled place.
  EXPECT_TRUE(has(run, "RESULT then 5 no")) << run.output;
}

} // namespace
} // namespace zelo::test
