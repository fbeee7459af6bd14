// A page replaces globals a browser lets it replace (a "var URL" holding
// its server's address, timers and constructors of its own) before it first
// touches fetch, XMLHttpRequest, Blob or localStorage: the runtime's layers,
// loaded at that first touch, still work with the runtime's own values.
// A page that replaces the globals before it runs and again once started
// keeps its timers, animation frames, events, error reports, requests and
// images working through its own references: the runtime's code that runs
// for them later uses the values it took at start.
#include "MorixRun.h"
#include "ThreeByTwoPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelo::test {
namespace {

const char* const kPage = R"JS(
var log = console.log.bind(console), later = setTimeout, P = Promise;
var replaced = ['URL', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Promise', 'EventTarget',
                'Uint8Array', 'ArrayBuffer', 'JSON'];
var kept = {};
replaced.forEach(function (name) { kept[name] = this[name]; this[name] = 'http://example.invalid/' + name; }, this);
var waiting = 3;
function result(line) {
  log('RESULT ' + line);
  if (--waiting === 0) log('RESULT done');
}
try {
  fetch('main.js').then(function (r) { return r.text(); })
    .then(function (t) { result('fetch ' + (t.length > 100)); }, function (e) { result('fetch rejected ' + e); });
} catch (e) { result('fetch threw ' + e); }
try {
  var x = new XMLHttpRequest();
  x.open('GET', 'main.js');
  x.onload = function () { result('xhr ' + (x.responseText.length > 100)); };
  x.onerror = function () { result('xhr error'); };
  x.send();
} catch (e) { result('xhr threw ' + e); }
try {
  new Blob(['abc']).text().then(function (t) { result('blob ' + t); }, function (e) { result('blob rejected ' + e); });
} catch (e) { result('blob threw ' + e); }
try {
  localStorage.setItem('k', 'v');
  log('RESULT storage ' + localStorage.getItem('k'));
} catch (e) { log('RESULT storage threw ' + e); }
)JS";

// Each name the page replaces at its top with a text and, once started,
// with a function that throws.
const char* const kReplacedAtStart = R"JS(
var log = console.log.bind(console), later = setTimeout, frame = requestAnimationFrame, Img = Image;
var XHR = XMLHttpRequest, listen = addEventListener.bind(window), send = dispatchEvent.bind(window);
var Ev = Event, Err = Error, TypeErr = TypeError, global = this;
var names = ['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Math', 'JSON', 'Date',
             'RegExp', 'Reflect', 'Promise', 'Map', 'Set', 'WeakMap', 'Error', 'TypeError', 'ArrayBuffer',
             'DataView', 'Uint8Array', 'Float32Array', 'Int32Array', 'parseInt', 'parseFloat', 'isNaN',
             'encodeURIComponent', 'decodeURIComponent', 'URL', 'setTimeout', 'clearTimeout', 'setInterval',
             'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'console',
             'EventTarget', 'Event', 'CustomEvent', 'navigator', 'HTMLElement', 'Image'];
function replaceAll(value) {
  names.forEach(function (name) { global[name] = value; });
  document.createElement = value;
  document.getElementById = value;
}
var waiting = 6;
function result(line) {
  log('RESULT ' + line);
  if (--waiting === 0) log('RESULT done');
}
onerror = function (message) { result('reported ' + message); return true; };
replaceAll('http://example.invalid/');
later(function () {
  replaceAll(function () { throw new Err('replaced'); });
  later(function () { result('timer'); }, 5);
  frame(function (t) { result('frame ' + (t >= 0)); });
  listen('ping', function () { result('event'); });
  send(new Ev('ping'));
  var x = new XHR();
  x.open('GET', 'main.js');
  x.onload = function () { result('xhr ' + (x.responseText.length > 100)); };
  x.send();
  var img = new Img();
  img.onload = function () { result('image ' + img.width); };
  img.onerror = function () { result('image error'); };
  img.src = 'pic.png';
  later(function () { throw new TypeErr('thrown here'); }, 1);
}, 0);
)JS";

// Every member a page can take from a built-in, taken at once: each
// function-valued own member of the language's constructors, their
// prototypes and its namespaces, deleted, and the page's clock replaced;
// "Proxy" and "document" given values of the page's. MOMENT is when: at the
// page's top, in its first timer or in its load handler. The page's timers,
// animation frames, events and error reports go on through the runtime's
// own references, as its storage and the layers it loads later do.
const char* const kEveryMemberTaken = R"JS(
var log = console.log.bind(console), later = setTimeout, frame = requestAnimationFrame;
var listen = addEventListener.bind(window);
var send = dispatchEvent.bind(window), Ev = Event, TypeErr = TypeError, global = this, storage = null;
var owners = [];
['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Date', 'RegExp', 'Promise', 'Map', 'Set',
 'WeakMap', 'WeakSet', 'Error', 'ArrayBuffer', 'DataView', 'Uint8Array', 'Float32Array'].forEach(function (name) {
  owners.push(global[name], global[name].prototype);
});
owners.push(Math, JSON, Reflect);
var taken = [];
owners.forEach(function (owner) {
  Object.getOwnPropertyNames(owner).forEach(function (name) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    if (name !== 'constructor' && d.configurable && typeof d.value === 'function') taken.push([owner, name]);
  });
});
var waiting = 6;
function result(line) {
  log('RESULT ' + line);
  if (--waiting === 0) log('RESULT done');
}
function takeEverything() {
  var clock = performance;
  storage = localStorage;
  Proxy = function () { throw new TypeErr('page Proxy'); };
  document = 1;
  clock.now = 1;
  for (var i = 0; i < taken.length; i++) delete taken[i][0][taken[i][1]];
  log('RESULT taken ' + taken.length);
}
function check() {
  later(function () { result('timer'); }, 5);
  frame(function (t) { result('frame ' + (t >= 0)); });
  listen('ping', function () { result('event'); });
  send(new Ev('ping'));
  onerror = function (message) { result('reported ' + message); return true; };
  later(function () { throw new TypeErr('thrown here'); }, 1);
  storage.setItem('k', 'v');
  result('storage ' + storage.getItem('k'));
  result('document ' + typeof document);
}
if (MOMENT === 'first') { takeEverything(); check(); }
if (MOMENT === 'timer') later(function () { takeEverything(); check(); }, 0);
if (MOMENT === 'onload') onload = function () { takeEverything(); check(); };
)JS";

TEST(PageGlobals, EveryMemberOfTheBuiltInsTakenLeavesTheRuntimeWorking) {
  for (const char* moment : {"first", "timer", "onload"}) {
    ScratchDir game, cache;
    writeGame(game, std::string("var MOMENT = '") + moment + "';\n" + kEveryMemberTaken);
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string(moment) + ", thread mode " + mode);
      MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT done",
                                   std::chrono::seconds(30));
      for (const char* line : {"RESULT taken", "RESULT timer", "RESULT frame true", "RESULT event",
                               "RESULT reported TypeError: thrown here", "RESULT storage v", "RESULT document object", "RESULT done"})
        EXPECT_TRUE(has(run, line)) << line << "\n" << run.output;
    }
  }
}

// What a page puts on Object.prototype or Array.prototype (a getter and
// setter of "type", a setter of "length" that throws, enumerable junk, the
// fields of a property's descriptor) and
// a sloppy assignment to localStorage, each at the page's top: the
// runtime's events, touches, requests, storage and error reports read and
// write only what is their own, as a browser's do.
const char* const kObjectPrototypeChanged = R"JS(
var log = console.log.bind(console), later = setTimeout, waiting = 7;
function result(line) {
  log('RESULT ' + line);
  if (--waiting === 0) log('RESULT done');
}
addEventListener('touchstart', function (e) { result('touch ' + e.type); });
CHANGE;
later(function () { result('timer'); }, 5);
var x = new XMLHttpRequest();
x.open('GET', 'main.js');
x.onload = function () { result('xhr ' + (x.responseText.length > 100)); };
x.send();
fetch('main.js').then(function (r) { result('fetch ' + r.ok); });
document.addEventListener('ping', function (e) { result('event ' + e.type); });
document.dispatchEvent(new Event('ping'));
localStorage.setItem('k', 'v');
result('storage ' + localStorage.getItem('k'));
onerror = function (message) { result('reported ' + message); return true; };
later(function () { throw new TypeError('thrown here'); }, 1);
)JS";

TEST(PageGlobals, ChangesToTheSharedPrototypesLeaveTheRuntimeWorking) {
  const char* const changes[] = {
      "Object.defineProperty(Object.prototype, 'type', { get: function () { return 'x'; }, set: function () {}, "
      "configurable: true })",
      "Object.defineProperty(Object.prototype, 'length', { set: function () { throw new Error('page setter'); }, "
      "configurable: true })",
      "Object.prototype.junk = function () {}; Array.prototype.junk = function () {}",
      // The fields of a property's descriptor, inherited by every descriptor written as a literal.
      "Object.prototype.get = function () {}; Object.prototype.set = function () {}",
      "Object.prototype.value = 1; Object.prototype.writable = true",
      "window.localStorage = 1",
  };
  for (const char* change : changes) {
    ScratchDir game, cache;
    writeGame(game, replacedText(kObjectPrototypeChanged, "CHANGE", change));
    game.write("taps.txt", "20 0 0 10 10\n22 1 0 10 10\n");
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string(change) + ", thread mode " + mode);
      MorixRun run = runMorixUntil({game.path(), "--headless", "--frames", "200", "--thread-mode", mode, "--cache",
                                    cache.path(), "--input", game.file("taps.txt")},
                                   "RESULT done", std::chrono::seconds(30));
      for (const char* line : {"RESULT touch touchstart", "RESULT timer", "RESULT xhr true", "RESULT fetch true",
                               "RESULT event ping", "RESULT storage v", "RESULT reported TypeError: thrown here",
                               "RESULT done"})
        EXPECT_TRUE(has(run, line)) << line << "\n" << run.output;
    }
  }
}

// A page that puts its own XMLHttpRequest in the global's place (a
// logger, a mock) still has its script elements' files read and run.
const char* const kOwnRequestClass = R"JS(
var log = console.log.bind(console);
XMLHttpRequest = function () { throw new Error('the page\'s own'); };
window.extraRan = function () { log('RESULT script ran'); log('RESULT done'); };
var script = document.createElement('script');
script.src = 'extra.js';
script.onload = function () { log('RESULT script load'); };
document.body.appendChild(script);
)JS";

struct PageCase {
  const char* page;
  std::vector<std::string> lines;
};

TEST(PageGlobals, ReplacedBeforeALayerLoadsLeaveTheRuntimeWorking) {
  const PageCase cases[] = {
      {kPage, {"RESULT fetch true", "RESULT xhr true", "RESULT blob abc", "RESULT storage v"}},
      {kReplacedAtStart,
       {"RESULT timer", "RESULT frame true", "RESULT event", "RESULT xhr true", "RESULT image 3",
        "RESULT reported TypeError: thrown here"}},
      {kOwnRequestClass, {"RESULT script ran"}},
  };
  for (const PageCase& page : cases) {
    ScratchDir game, cache;
    writeGame(game, page.page);
    game.write("pic.png", threeByTwoPng());
    game.write("extra.js", "extraRan();\n");
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string("thread mode ") + mode);
      MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT done",
                                   std::chrono::seconds(30));
      for (const std::string& line : page.lines) EXPECT_TRUE(has(run, line)) << line << "\n" << run.output;
      EXPECT_TRUE(has(run, "RESULT done")) << run.output;
    }
  }
}

} // namespace
} // namespace zelo::test
