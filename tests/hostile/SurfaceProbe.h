#pragma once
// A differential probe of the runtime's script surface against a page that
// takes the language's built-ins. Given a table of subjects, the page calls
// every function-valued member reachable on each (own and inherited, up to
// Object.prototype), reads each getter and writes each setter with a value
// of the type it read, with well-typed arguments generated from the
// member's name and arity, and records each outcome: the result's type
// (with its value for a boolean or a short text), or the thrown error's
// name and message, and for a promise what it settles to. It runs the
// sequence on fresh subjects with the built-ins intact and again with every
// function member of the built-ins deleted (the language's constructors,
// their prototypes and namespaces, the typed arrays, performance.now,
// EventTarget.prototype), the members the language looks up for itself
// (Symbol-keyed ones, species, a regular expression's exec and flags)
// replaced by ones that throw, and, on Object.prototype, a getter for "type",
// setters that keep nothing for common field names and enumerable junk;
// then it lets a few frames, timers, taps and a pointer event pass with
// them taken, puts them back and prints each call whose outcome differs,
// then "PROBE done". ORDER "first" takes them at the page's top, before the
// layers the runtime loads at first use have loaded; "second" after the
// intact run.
//
// A subject is { name, make: function () { return object; } } with, where
// needed, skip: ['member', ...] and args: { member: function () { return
// [arguments]; } }. Its make runs while the built-ins are taken, so it calls
// only the runtime's objects (document, elements), never Array or Object
// members. A RESET function, where the subjects define one, puts what they
// change back before each run, so that both runs start alike.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace zelo::test {

inline const char* surfaceProbeScript() {
  return R"JS(
(function (global) {
  var RA = Reflect.apply, ownNames = Object.getOwnPropertyNames, describe = Object.getOwnPropertyDescriptor;
  var protoOf = Object.getPrototypeOf, define = Object.defineProperty, create = Object.create;
  var OP = Object.prototype, print = console.log, con = console, frame = requestAnimationFrame;
  var later = setTimeout, every = setInterval, stopEvery = clearInterval;
  var PromiseMade = Promise;
  var Ev = Event, dispatchOn = EventTarget.prototype.dispatchEvent, Float32 = Float32Array, doc = document, charCodeAt = String.prototype.charCodeAt;
  function out(line) { RA(print, con, [line]); }
  function add(list, item) { list[list.length] = item; }

  // ---- what is taken -------------------------------------------------------
  var owners = [Math, JSON, Reflect, protoOf(Uint8Array), protoOf(Uint8Array.prototype), EventTarget.prototype];
  var made = ['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Date', 'RegExp', 'Promise',
              'Map', 'Set', 'WeakMap', 'WeakSet', 'Error', 'ArrayBuffer', 'DataView', 'Int8Array', 'Uint8Array',
              'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array',
              'Float64Array'];
  for (var m = 0; m < made.length; m++) { add(owners, global[made[m]]); add(owners, global[made[m]].prototype); }
  var clock = performance;
  for (var c = clock; c && c !== OP; c = protoOf(c)) add(owners, c);
  // Each function member with a name is deleted. The members the language
  // looks up for itself are put back as the page's own, a function or getter
  // that throws: the Symbol-keyed ones (an array's iterator, a constructor's
  // species, a regular expression's replace and split) and a regular
  // expression's exec and flags, which the language calls where they stand
  // and falls back from when they are gone.
  var taken = [], ownSymbols = Object.getOwnPropertySymbols, RegExpPrototype = RegExp.prototype;
  function lookedUp(owner, key, d) {
    if (typeof key === 'symbol') return typeof d.value === 'function' || !!d.get;
    return owner === RegExpPrototype && (key === 'exec' || !!d.get);
  }
  for (var o = 0; o < owners.length; o++) {
    var names = ownNames(owners[o]), symbols = ownSymbols(owners[o]);
    for (var y = 0; y < symbols.length; y++) add(names, symbols[y]);
    for (var n = 0; n < names.length; n++) {
      var d = describe(owners[o], names[n]), replaced = lookedUp(owners[o], names[n], d);
      if (names[n] === 'constructor' || !d.configurable || (typeof d.value !== 'function' && !replaced)) continue;
      if (owners[o] === clock || protoOf(clock) === owners[o]) { if (names[n] !== 'now') continue; }
      add(taken, [owners[o], names[n], d, replaced]);
    }
  }
  function pageThrows() { throw new Error('the page replaced this'); }
  // The built-ins' own members are left out: taken, the page has none to call.
  function isOwner(holder) {
    for (var i = 0; i < owners.length; i++) if (owners[i] === holder) return true;
    return false;
  }
  var poisons = [
    [OP, 'type', { get: function () { return 'x'; }, set: function () {}, configurable: true }],
    [OP, 'junk', { value: function () {}, enumerable: true, writable: true, configurable: true }],
    [Array.prototype, 'junk', { value: function () {}, enumerable: true, writable: true, configurable: true }]];
  // Names the runtime's records may hold: on Object.prototype a setter that
  // keeps nothing, so a write to a field that is not the object's own is lost.
  var fields = ['name', 'id', 'value', 'data', 'x', 'y', 'width', 'height', 'src', 'run', 'time', 'count',
                'handler', 'fn', 'once', 'removed', 'target', 'context', 'pending', 'override', 'buttons', 'where',
                'primary', 'element', 'position', 'border', 'padding', 'content', 'margin', 'left', 'top', 'right',
                'bottom', 'status', 'result', 'text', 'url', 'size', 'items', 'detail', 'key', 'code', 'index'];
  for (var f = 0; f < fields.length; f++)
    add(poisons, [OP, fields[f], { get: function () {}, set: function () {}, configurable: true }]);
  function takeAll() {
    for (var i = 0; i < taken.length; i++) {
      var was = taken[i][2];
      if (!taken[i][3]) delete taken[i][0][taken[i][1]];
      else if (was.get) define(taken[i][0], taken[i][1], { get: pageThrows, configurable: true });
      else define(taken[i][0], taken[i][1], { value: pageThrows, writable: true, configurable: true });
    }
    for (i = 0; i < poisons.length; i++) define(poisons[i][0], poisons[i][1], poisons[i][2]);
  }
  function restoreAll() {
    for (var i = 0; i < poisons.length; i++) delete poisons[i][0][poisons[i][1]];
    for (i = 0; i < taken.length; i++) define(taken[i][0], taken[i][1], taken[i][2]);
  }

  // ---- arguments -----------------------------------------------------------
  // The objects given carry their own text and number, so that a member
  // that converts one answers alike whether the built-ins' are there or not.
  function stable(object, text) {
    define(object, 'toString', { value: function () { return text; } });
    define(object, 'valueOf', { value: function () { return text; } });
    return object;
  }
  function bag() { var b = create(null); b.x = 1; b.name = 'a'; return stable(b, '[object Object]'); }
  function any(k) {
    switch (k % 12) {
      case 0: return 0;
      case 1: return 1;
      case 2: return -1;
      case 3: return NaN;
      case 4: return 'a';
      case 5: return 'div';
      case 6: return stable([1, 2], '1,2');
      case 7: return stable(new Float32(4), '0,0,0,0');
      case 8: return bag();
      case 9: return null;
      case 10: return stable(function () {}, 'function () {}');
      default: return stable(doc.createElement('span'), '[object HTMLElement]');
    }
  }
  function matches(name, words) {
    for (var i = 0; i < words.length; i++) {
      var w = words[i], at = 0;
      for (; at + w.length <= name.length; at++) {
        var j = 0;
        while (j < w.length && RA(charCodeAt, name, [at + j]) === RA(charCodeAt, w, [j])) j++;
        if (j === w.length) return true;
      }
    }
    return false;
  }
  // The call a game would make, guessed from the member's name.
  function typed(name) {
    if (matches(name, ['Listener'])) return ['pointerdown', function () {}];
    if (matches(name, ['dispatch'])) return [new Ev('pointerdown')];
    if (matches(name, ['Attribute'])) return ['id', 'v'];
    if (matches(name, ['createElement'])) return ['canvas'];
    if (matches(name, ['Selector', 'ByTagName', 'ByClassName'])) return ['div'];
    if (matches(name, ['ById'])) return ['x'];
    if (matches(name, ['Capture'])) return [1];
    if (matches(name, ['Child', 'insert', 'append', 'prepend', 'replace', 'contains', 'before', 'after']))
      return [doc.createElement('span'), null];
    if (matches(name, ['Property'])) return ['color', 'red'];
    if (matches(name, ['Context'])) return ['2d'];
    if (matches(name, ['Item', 'item'])) return ['k', 'v'];
    if (matches(name, ['parse'])) return ['<a><b/></a>', 'text/xml'];
    if (matches(name, ['send'])) return ['a'];
    if (matches(name, ['add', 'remove', 'toggle'])) return ['a'];
    return null;
  }
  // Making an argument may call the runtime (an element to insert): what
  // it throws is an outcome too.
  function argumentLists(subject, name, arity) {
    try { return generated(subject, name, arity); } catch (e) { return describedError(e); }
  }
  function generated(subject, name, arity) {
    var lists = [], given = subject.args && subject.args[name];
    add(lists, given ? given() : typed(name) || []);
    // Two calls of the member's own arity (at least one argument), one of
    // six: a member that reads its arguments without naming them gets enough.
    var count = arity < 1 ? 1 : arity > 6 ? 6 : arity, seed = name.length;
    for (var k = 0; k < 3; k++) {
      var list = [];
      for (var i = 0; i < (k === 2 ? 6 : count); i++) add(list, any(seed + k * 5 + i * 7));
      add(lists, list);
    }
    return lists;
  }

  // ---- one run -------------------------------------------------------------
  function describedError(e) {
    if (e === null || (typeof e !== 'object' && typeof e !== 'function')) return 'threw ' + typeof e;
    return 'threw ' + e.name + ': ' + e.message;
  }
  // What a promise settles to is recorded under its call's label once it
  // settles, within the frames each run is given.
  function settled(value, label, record) {
    // Awaited, which asks the promise's constructor for no species.
    (async function () {
      var made;
      try { made = await value; } catch (e) { record(label + ' settled', 'rejected ' + describedError(e)); return; }
      record(label + ' settled', 'fulfilled ' + describedValue(made));
    })();
  }
  function describedValue(value) {
    if (typeof value === 'boolean' || (typeof value === 'string' && value.length <= 32)) return typeof value + ' ' + value;
    return value === null ? 'null' : typeof value;
  }
  function outcome(f, self, list, label, record) {
    try {
      var value = RA(f, self, list);
      if (value instanceof PromiseMade && record) settled(value, label, record);
      return describedValue(value);
    } catch (e) {
      return describedError(e);
    }
  }
  // The runtime's own members (a leading "_") are not the page's to call.
  function skipped(subject, name) {
    if (name === 'constructor' || name === 'caller' || name === 'arguments' || name.length === 0) return true;
    if (RA(charCodeAt, name, [0]) === 95) return true;
    var skip = subject.skip || [];
    for (var i = 0; i < skip.length; i++) if (skip[i] === name) return true;
    return false;
  }
  function probe(subject, record) {
    var self, seen = create(null);
    try { self = subject.make(); } catch (e) { record(subject.name + ' make', describedError(e)); return; }
    for (var holder = self; holder && holder !== OP; holder = protoOf(holder)) {
      if (isOwner(holder)) continue;
      var names = ownNames(holder);
      for (var n = 0; n < names.length; n++) {
        var name = names[n];
        if (seen[name] || skipped(subject, name)) continue;
        seen[name] = true;
        var d = describe(holder, name), label = subject.name + '.' + name, value = d.value;
        if (d.get) {
          var read = outcome(function () { return (value = RA(d.get, self, [])); }, self, []);
          record(label + ' get', read);
        }
        if (typeof value === 'function') {
          var lists = argumentLists(subject, name, value.length);
          if (typeof lists === 'string') record(label + ' arguments', lists);
          else for (var k = 0; k < lists.length; k++)
            record(label + '#' + k, outcome(value, self, lists[k], label + '#' + k, record));
        } else if (d.set) {
          var by = typeof value === 'string' ? 'a' : typeof value === 'number' ? 1 : typeof value === 'boolean' ? true : null;
          record(label + ' set', outcome(d.set, self, [by]));
        }
      }
    }
  }
  function runAll() {
    var outcomes = create(null), labels = [];
    function record(label, what) {
      if (!(label in outcomes)) add(labels, label);
      outcomes[label] = what;
    }
    if (typeof RESET === 'function') RESET();
    // The runtime's timers run within the frames each run is given.
    later(function () { record('timer', 'fired'); }, 1);
    var ticks = 0, ticking = every(function () { if (++ticks === 2) { stopEvery(ticking); record('interval', 'twice'); } }, 1);
    for (var s = 0; s < SUBJECTS.length; s++) probe(SUBJECTS[s], record);
    return { outcomes: outcomes, labels: labels };
  }
  function compare(intact, taken) {
    var differ = 0, labels = [], i;
    for (i = 0; i < intact.labels.length; i++) add(labels, intact.labels[i]);
    for (i = 0; i < taken.labels.length; i++) if (!(taken.labels[i] in intact.outcomes)) add(labels, taken.labels[i]);
    for (i = 0; i < labels.length; i++) {
      var label = labels[i], a = intact.outcomes[label], b = taken.outcomes[label];
      if (a === b) continue;
      if (!(label in intact.outcomes)) a = 'not reached';
      if (!(label in taken.outcomes)) b = 'not reached';
      differ++;
      out('PROBE differs ' + label + ': intact ' + a + ' | taken ' + b);
    }
    out('PROBE done calls=' + intact.labels.length + ' differ=' + differ);
  }

  // ---- the frames and taps that pass while the built-ins are taken ---------
  function afterFrames(count, then) {
    var left = count;
    function tick() { if (--left > 0) frame(tick); else then(); }
    frame(tick);
  }
  function pointerAt(x, y) {
    try {
      var e = new Ev('pointerdown', { bubbles: true });
      e.clientX = x; e.clientY = y; e.pointerId = 1;
      var target = doc.elementFromPoint(x, y);
      RA(dispatchOn, target || doc.body, [e]);
    } catch (e) {
      out('PROBE differs pointer event: intact undefined | taken ' + describedError(e));
    }
  }
  doc.addEventListener('pointerdown', function () {});
  global.addEventListener('touchstart', function () {});
  if (ORDER === 'first') {
    takeAll();
    var takenRun = runAll();
    pointerAt(20, 20);
    afterFrames(30, function () {
      restoreAll();
      var intactRun = runAll();
      afterFrames(5, function () { compare(intactRun, takenRun); });
    });
  } else {
    var intactRun = runAll();
    afterFrames(5, function () {
      takeAll();
      var second = runAll();
      pointerAt(20, 20);
      afterFrames(30, function () {
        restoreAll();
        compare(intactRun, second);
      });
    });
  }
})(this);
)JS";
}

// The probe's page over subjectsJs, a script text that defines SUBJECTS
// (and whatever the subjects share), taking the built-ins at ORDER.
inline std::string surfaceProbePage(const std::string& subjectsJs, const std::string& order) {
  return "var ORDER = '" + order + "';\n" + subjectsJs + "\n" + surfaceProbeScript();
}

struct SurfaceProbeRun {
  MorixRun run;
  std::vector<std::string> differences;  // "PROBE differs" lines
  std::vector<std::string> scriptErrors; // exceptions thrown from the runtime's own scripts
  int alerts = -1;                        // as the program counts them at its end
  bool done = false;
};

// Runs the probe through the morix program headless, with taps across the
// frames the built-ins stay taken for, and reads what it printed.
inline SurfaceProbeRun runSurfaceProbe(const std::string& subjectsJs, const std::string& order, const std::string& mode) {
  ScratchDir game, cache;
  writeGame(game, surfaceProbePage(subjectsJs, order));
  game.write("taps.txt", "6 0 0 20 20\n8 2 0 40 30\n10 1 0 40 30\n14 0 0 100 60\n16 1 0 100 60\n");
  SurfaceProbeRun probe;
  MorixRunOptions options;
  options.limit = std::chrono::seconds(30);
  probe.run = runMorix({game.path(), "--headless", "--frames", "60", "--size", "320x240", "--thread-mode", mode,
                        "--cache", cache.path(), "--input", game.file("taps.txt")},
                       options);
  const std::string& output = probe.run.output;
  probe.done = has(probe.run, "PROBE done");
  std::regex differs("PROBE differs [^\\n]*"), thrown("exception info: [^\\n]*scripts/[^\\n]*"),
      alerts("stopped after \\d+ frames, (\\d+) alerts?");
  for (std::sregex_iterator it(output.begin(), output.end(), differs), end; it != end; ++it)
    probe.differences.push_back(it->str());
  for (std::sregex_iterator it(output.begin(), output.end(), thrown), end; it != end; ++it)
    probe.scriptErrors.push_back(it->str());
  std::smatch counted;
  if (std::regex_search(output, counted, alerts)) probe.alerts = std::stoi(counted[1]);
  return probe;
}

// Each line on its own line, for a failure's message.
inline std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The probe over subjectsJs in both orders and both thread modes: every
// call answers alike, no exception leaves the runtime's own scripts and
// the program shows no alert.
inline void expectSurfaceUnchanged(const std::string& subjectsJs) {
  for (const char* order : {"first", "second"}) {
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string("taken ") + order + ", thread mode " + mode);
      SurfaceProbeRun probe = runSurfaceProbe(subjectsJs, order, mode);
      EXPECT_TRUE(probe.done) << probe.run.output;
      EXPECT_TRUE(probe.differences.empty()) << joinedLines(probe.differences);
      EXPECT_TRUE(probe.scriptErrors.empty()) << joinedLines(probe.scriptErrors);
      EXPECT_EQ(probe.alerts, 0) << probe.run.output;
    }
  }
}

} // namespace zelo::test
