// A searcher over what a page can do to the prototypes every object shares:
// an accessor (a getter answering undefined, a setter that throws or keeps
// nothing) on Object.prototype for every name the runtime's scripts assign,
// read from the scripts themselves, and at every index of Array.prototype and
// Object.prototype that the runtime's lists reach; or every prototype present
// frozen (the language's, the runtime's classes already made), as hardening
// libraries do. The same accessors go on HTMLElement.prototype and
// EventTarget.prototype for every name neither has along its prototypes,
// and the typed arrays' length getter is replaced by one of the same kind.
// Or every accessor of the language's constructors and prototypes (the
// typed arrays' buffer and lengths, a map's size, the species) and every
// prototype's constructor is a getter that throws or answers undefined; or the window, the
// document and every prototype are sealed, frozen or made non-extensible.
// Each is done at the page's first line, in its load handler or after its
// fifth frame; then, through its own saved references, the page asks for
// timers, animation frames, a touch, an event, a request and a fetch to a
// loopback server with its body's text, an image, storage, a WebGL clear read back, text drawn
// and measured on a 2D canvas, and an audio element, and sets the on<type>
// handlers of a request,
// an image, a file reader, an abort signal, the window, the document, an
// element and an audio element; every answer must be the one the runtime
// gives with the prototypes intact.
#include "MorixRun.h"
#include "ThreeByTwoPicture.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace zelo::test {
namespace {

// Every property name the runtime's scripts write: an assignment to a
// member (x.name = ...), by a quoted key (x['name'] = ...) or through the
// runtime's own defining write (Put(x, 'name', ...)).
std::set<std::string> namesTheRuntimeAssigns() {
  std::set<std::string> names;
  const std::regex member(R"(\.([A-Za-z_$][\w$]*)\s*=[^=])"), quoted(R"(\[\s*'([A-Za-z_$][\w$]*)'\s*\]\s*=[^=])"),
      put(R"(Put\([^,()]+,\s*'([A-Za-z_$][\w$]*)')");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MORIX_BUNDLE_DIR) + "/scripts")) {
    if (entry.path().extension() != ".js") continue;
    const std::string text = ScratchDir::read(entry.path().string());
    for (const std::regex* pattern : {&member, &quoted, &put})
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) names.insert((*it)[1]);
  }
  return names;
}

std::string jsList(const std::set<std::string>& names) {
  std::string list = "[";
  for (const std::string& name : names) list += (list.size() > 1 ? ",'" : "'") + name + "'";
  return list + "]";
}

// KIND is what the page does, WHEN when; NAMES the runtime's assigned names;
// SERVED a file of a loopback server.
const char* const kSearchPage = R"JS(
var G = this, out = console.log.bind(console), sT = setTimeout, rAF = requestAnimationFrame, RA = Reflect.apply;
var PT = Promise.prototype.then, AEL = EventTarget.prototype.addEventListener;
var DE = EventTarget.prototype.dispatchEvent;
var define = Object.defineProperty, freeze = Object.freeze, describe = Object.getOwnPropertyDescriptor;
var seal = Object.seal, preventExtensions = Object.preventExtensions, ownSymbols = Object.getOwnPropertySymbols;
var ownNames = Object.getOwnPropertyNames, hasOwn = Object.prototype.hasOwnProperty, JS = JSON.stringify;
var U8 = Uint8Array;
var OP = Object.prototype, AP = Array.prototype, EP = EventTarget.prototype, HP = HTMLElement.prototype;
// The page's state is in objects: a window it froze keeps its variables as they were.
var state = { frame: 0, reportAt: -1 };
var res = { timer: '-', touch: '-', xhr: '-', fetch: '-', img: '-', storage: '-', gl: '-', text: '-', audio: '-', evt: '-',
            handlers: '-' };
var fired = { xhr: 0, img: 0, reader: 0, signal: 0, win: 0, doc: 0, el: 0, audio: 0 };
var canvasGL = document.createElement('canvas'), canvas2D = document.createElement('canvas');
canvasGL.width = canvasGL.height = 8; canvas2D.width = canvas2D.height = 32;
function listen(target, type, fn) { RA(AEL, target, [type, fn]); }
function tryit(name, f) { try { f(); } catch (e) { res[name] = 'threw ' + e; } }
function pageThrows() { throw new Error('the page\'s setter'); }
function accessors(owner, names, set, skipInherited) {
  for (var i = 0; i < names.length; i++) {
    if (RA(hasOwn, owner, [names[i]]) || (skipInherited && names[i] in owner)) continue;
    define(owner, names[i], { get: function () { return undefined; }, set: set, configurable: true });
  }
}
var INDICES = [];
for (var k = 0; k < 64; k++) INDICES[k] = String(k);
// Every prototype present on the global's own data members, the language's
// and the runtime's: names the runtime makes at first use are left alone.
function everyPrototype() {
  var names = ownNames(G), seen = [];
  for (var i = 0; i < names.length; i++) {
    var d = describe(G, names[i]);
    if (!d || !RA(hasOwn, d, ['value']) || typeof d.value !== 'function') continue;
    var p = d.value.prototype;
    if (p && typeof p === 'object') seen[seen.length] = p;
  }
  seen[seen.length] = Object.getPrototypeOf(Uint8Array.prototype);
  return seen;
}
// The window, the document and every prototype, locked by how; what refuses
// (a browser's window does) stays as it was.
function lockAll(how) {
  var all = everyPrototype();
  all[all.length] = G.document;
  all[all.length] = G;
  for (var i = 0; i < all.length; i++) try { how(all[i]); } catch (e) { }
}
// The language's constructors and their prototypes, the typed arrays' shared ones among them.
var LANGUAGE = ['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Date', 'RegExp', 'Promise',
                'Map', 'Set', 'WeakMap', 'WeakSet', 'Error', 'TypeError', 'RangeError', 'ArrayBuffer', 'DataView',
                'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array',
                'Uint32Array', 'Float32Array', 'Float64Array'];
function replacedGetters(getter) {
  var owners = [Object.getPrototypeOf(U8), Object.getPrototypeOf(U8.prototype)];
  for (var i = 0; i < LANGUAGE.length; i++) {
    owners[owners.length] = G[LANGUAGE[i]];
    owners[owners.length] = G[LANGUAGE[i]].prototype;
  }
  for (i = 0; i < owners.length; i++) {
    var owner = owners[i], keys = ownNames(owner), symbols = ownSymbols(owner);
    for (var s = 0; s < symbols.length; s++) keys[keys.length] = symbols[s];
    for (var k = 0; k < keys.length; k++) {
      var d = describe(owner, keys[k]);
      // An object's own __proto__ is syntax the page's literals use too.
      if (d.get && d.configurable && keys[k] !== '__proto__')
        define(owner, keys[k], { get: getter, set: d.set, configurable: true });
    }
    if (i % 2 && RA(hasOwn, owner, ['constructor'])) define(owner, 'constructor', { get: getter, configurable: true });
  }
}
// A promise's answer as the page's hardened code takes it: its own
// constructor left undefined, then asks nothing of Promise.prototype.
function settle(promise, done, failed) {
  define(promise, 'constructor', { __proto__: null, value: undefined, configurable: true });
  RA(PT, promise, [done, failed]);
}
function change() {
  if (KIND === 'intact') return;
  if (KIND === 'frozen') return lockAll(freeze);
  if (KIND === 'sealed') return lockAll(seal);
  if (KIND === 'nonextensible') return lockAll(preventExtensions);
  if (KIND === 'getters') return replacedGetters(pageThrows);
  if (KIND === 'blank getters') return replacedGetters(function () { return undefined; });
  var set = KIND === 'throwing' ? pageThrows : function () {};
  accessors(HP, NAMES, set, true);
  accessors(EP, NAMES, set, true);
  accessors(OP, NAMES, set);
  // The typed arrays' length, which the runtime's own command and pixel buffers share.
  define(Object.getPrototypeOf(U8.prototype), 'length',
         { get: KIND === 'throwing' ? pageThrows : function () { return undefined; }, configurable: true });
  accessors(OP, INDICES, set);
  accessors(AP, INDICES, set);
}
function checks() {
  sT(function () { res.timer = 'ok'; }, 20);
  listen(G, 'touchstart', function (e) { res.touch = e.touches.length === 1 ? 'ok' : 'bad ' + e.touches.length; });
  tryit('xhr', function () {
    var x = new G.XMLHttpRequest();
    x.open('GET', SERVED);
    listen(x, 'load', function () {
      res.xhr = x.status === 200 && x.responseText.length > 100 ? 'ok' : 'bad ' + x.status;
    });
    listen(x, 'error', function () { res.xhr = 'error'; });
    x.send();
  });
  tryit('fetch', function () {
    function rejected(e) { res.fetch = 'rejected ' + e; }
    settle(G.fetch(SERVED), function (r) {
      if (!r.ok || r.status !== 200) return res.fetch = 'bad ' + r.status;
      settle(r.text(), function (text) { res.fetch = text.length > 100 ? 'ok' : 'bad text ' + text.length; }, rejected);
    }, rejected);
  });
  tryit('img', function () {
    var im = new G.Image();
    listen(im, 'load', function () { res.img = im.width === 3 && im.height === 2 ? 'ok' : 'bad ' + im.width; });
    listen(im, 'error', function () { res.img = 'error'; });
    im.src = 'pic.png';
  });
  tryit('storage', function () {
    var ls = G.localStorage;
    ls.setItem('k', 'v1');
    res.storage = ls.getItem('k') === 'v1' ? 'ok' : 'bad';
  });
  tryit('gl', function () {
    var gl = canvasGL.getContext('webgl'), a = new U8(4);
    gl.clearColor(0, 1, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);
    gl.readPixels(1, 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, a);
    res.gl = a[1] === 255 && a[0] === 0 ? 'ok' : 'bad ' + a[0] + ',' + a[1];
  });
  tryit('text', function () {
    var c = canvas2D.getContext('2d');
    c.font = '20px sans-serif'; c.fillStyle = '#ff0000'; c.clearRect(0, 0, 32, 32); c.fillText('WW', 2, 22);
    var w = c.measureText('WW').width, d = c.getImageData(0, 0, 32, 32).data, red = 0;
    for (var i = 0; i < 4096; i += 4) if (d[i] > 128) red++;
    res.text = w > 10 && red > 5 ? 'ok' : 'bad w=' + w + ' red=' + red;
  });
  tryit('audio', function () { var a = new G.Audio(); a.volume = 0.5; res.audio = a.volume === 0.5 ? 'ok' : 'bad'; });
  tryit('evt', function () {
    var got = 0;
    listen(G, 'pagex', function () { got++; });
    RA(DE, G, [new G.Event('pagex')]);
    res.evt = got === 1 ? 'ok' : 'bad ' + got;
  });
  tryit('handlers', handlers);
}
// Each handler counts its runs; the dispatched ones run at once, the others
// before the report.
function handlers() {
  function count(key) { return function () { fired[key]++; }; }
  var x = new G.XMLHttpRequest();
  x.open('GET', 'main.js');
  x.onload = count('xhr');
  x.send();
  var im = new G.Image();
  im.onload = count('img');
  im.src = 'pic.png';
  var reader = new G.FileReader();
  reader.onload = count('reader');
  reader.readAsText(new G.File('main.js'));
  // A blob's text goes through the runtime's encoder, a layer loaded at first use.
  if (new G.Blob(['ab']).size !== 2) throw new Error('the blob has not its size');
  var controller = new G.AbortController();
  controller.signal.onabort = count('signal');
  controller.abort();
  // The window's by a bare name, as pages write it.
  onhashchange = count('win');
  RA(DE, G, [new G.Event('hashchange')]);
  var el = G.document.createElement('div'), audio = new G.Audio();
  var targets = [[G.document, 'onvisibilitychange', 'doc'], [el, 'onclick', 'el'], [audio, 'onplaying', 'audio']];
  for (var i = 0; i < targets.length; i++) {
    var at = targets[i][0], name = targets[i][1], fn = count(targets[i][2]);
    at[name] = fn;
    if (at[name] !== fn) throw new Error(name + ' was not kept');
    RA(DE, at, [new G.Event(RA(String.prototype.slice, name, [2]))]);
  }
}
function handlersRan() {
  var keys = ['xhr', 'img', 'reader', 'signal', 'win', 'doc', 'el', 'audio'];
  for (var i = 0; i < keys.length; i++) if (fired[keys[i]] !== 1) return 'bad ' + JS(fired);
  return 'ok';
}
function begin() { tryit('change', change); checks(); }
(function tick() {
  var frame = ++state.frame;
  if (frame === 5 && WHEN === 'frame') { begin(); state.reportAt = frame + 40; }
  if (frame === state.reportAt) {
    if (res.handlers === '-') res.handlers = handlersRan();
    out('SEARCH ' + JS(res));
  }
  rAF(tick);
})();
if (WHEN === 'first') { begin(); state.reportAt = 40; }
if (WHEN === 'onload') listen(G, 'load', function () { begin(); state.reportAt = state.frame + 40; });
)JS";

// As the runtime answers with the prototypes intact (the first case).
const char* const kEveryCheckOk =
    R"(SEARCH {"timer":"ok","touch":"ok","xhr":"ok","fetch":"ok","img":"ok","storage":"ok","gl":"ok","text":"ok","audio":"ok",)"
    R"("evt":"ok","handlers":"ok"})";

TEST(PageSharedPrototypes, AccessorsAndFreezesOnTheSharedPrototypesLeaveEveryAnswerAsIntact) {
  const std::set<std::string> names = namesTheRuntimeAssigns();
  ASSERT_GT(names.size(), 500u) << "the scripts' assigned names were not read";
  const std::string nameList = jsList(names);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("served.txt", std::string(400, 's'));
  int run = 0;
  for (const char* kind : {"intact", "throwing", "swallowing", "frozen", "sealed", "nonextensible", "getters",
                           "blank getters"}) {
    for (const char* when : {"first", "onload", "frame"}) {
      // The answers with the prototypes intact are the same at every moment.
      if (std::string(kind) == "intact" && std::string(when) != "first") continue;
      // Both thread modes over the whole table, alternating, keep it to one run a case.
      const std::string mode = run++ % 2 ? "2" : "1";
      SCOPED_TRACE(std::string(kind) + " at " + when + ", thread mode " + mode);
      ScratchDir game, cache;
      writeGame(game, std::string("var KIND = '") + kind + "', WHEN = '" + when + "', NAMES = " + nameList +
                          ", SERVED = '" + server.url("/files/served.txt") + "';\n" + kSearchPage);
      game.write("pic.png", threeByTwoPng());
      // A touch after every moment's change, before every report.
      game.write("taps.txt", "30 0 0 100 100\n32 1 0 100 100\n");
      MorixRun morix = runMorixUntil({game.path(), "--headless", "--thread-mode", mode, "--cache", cache.path(),
                                      "--input", game.file("taps.txt")},
                                     "SEARCH ", std::chrono::seconds(60));
      std::smatch line;
      ASSERT_TRUE(std::regex_search(morix.output, line, std::regex("SEARCH [^\\n]*"))) << morix.output;
      EXPECT_EQ(line.str(), kEveryCheckOk) << morix.output;
      EXPECT_FALSE(std::regex_search(morix.output, std::regex("exception info: [^\\n]*scripts/"))) << morix.output;
    }
  }
}

// The runtime's own JSON (its storage files, its messages to the engine)
// asks nothing of a toJSON the page put on the shared prototypes, which
// throws or answers something else: what the page stored is what a later
// run reads back.
TEST(PageSharedPrototypes, APagesToJsonOnTheSharedPrototypesChangesNothingTheRuntimeStores) {
  for (const char* answer : {"throw new Error('the page\\'s toJSON')", "return 'the page\\'s'"}) {
    SCOPED_TRACE(answer);
    ScratchDir game, cache;
    writeGame(game, std::string("var prototypes = [Object.prototype, Array.prototype, String.prototype, Number.prototype];\n"
                                "for (var i = 0; i < prototypes.length; i++) prototypes[i].toJSON = function () { ") +
                        answer + R"JS( };
localStorage.setItem('kept', 'a "quoted"\n line');
localStorage.setItem('other', '2');
document.title = 'titled';
setTimeout(function () { console.log('STORED'); }, 50);
)JS");
    runMorixUntil({game.path(), "--headless", "--cache", cache.path()}, "STORED", std::chrono::seconds(60));
    writeGame(game, "console.log('READ ' + localStorage.getItem('kept') + '|' + localStorage.getItem('other'));");
    MorixRun later = runMorixUntil({game.path(), "--headless", "--cache", cache.path()}, "READ ", std::chrono::seconds(60));
    EXPECT_NE(later.output.find("READ a \"quoted\"\n line|2"), std::string::npos) << later.output;
  }
}

} // namespace
} // namespace zelo::test
