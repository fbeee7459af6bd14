// A page replaces globals a browser lets it replace (a "var URL" holding
// its server's address, timers and constructors of its own) before it first
// touches fetch, XMLHttpRequest, Blob or localStorage: the runtime's layers,
// loaded at that first touch, still work with the runtime's own values.
#include "MorixRun.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(PageGlobals, ReplacedBeforeALayerLoadsLeaveTheRuntimeWorking) {
  ScratchDir game, cache;
  writeGame(game, kPage);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    MorixRun run = runMorixUntil({game.path(), "--thread-mode", mode, "--cache", cache.path()}, "RESULT done",
                                 std::chrono::seconds(30));
    for (const char* line : {"RESULT fetch true", "RESULT xhr true", "RESULT blob abc", "RESULT storage v"})
      EXPECT_TRUE(has(run, line)) << line << "\n" << run.output;
    EXPECT_TRUE(has(run, "RESULT done")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
