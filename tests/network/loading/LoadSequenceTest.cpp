// The document's load sequence through the morix program, against the order
// HTML gives it: DOMContentLoaded once the game's script has run, then load
// once every script element and image started before it has finished or
// failed (a fetch never delays it), readyState "complete" from then on, and
// nothing started later fires it again. The README's recipe for a web
// page's script tags, local and served, and a run that ends before its game
// has started.
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "ServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zelo::test {
namespace {

using Server = LoopbackHttpServer;

bool printed(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// One page of the table: the loads it starts before load, each held by the
// server until the page opens its gate, which it does one at a time in the
// case's order, each once the one before has fired its event. Keys: s a
// script element with async = false, a an async one, i an image, f a fetch;
// a failing one names a file the server does not have. In its load handler
// the page starts one of each again, which must not fire load again. Then
// it prints what it saw and moves on to the next case.
const char* kTablePage = R"JS(
function arg(name) {
  var m = new RegExp('[?&]' + name + '=([^&#]*)').exec(location.search);
  return m ? decodeURIComponent(m[1]) : '';
}
var plan = arg('plan').split('.'), at = Number(arg('at')), run = arg('run');
var order = plan[at].split('-')[0], fails = plan[at].split('-')[1] || '';
var seen = [], late = [], finished = 0, loads = 0;
function note(what) { seen.push(what + '@' + document.readyState); }
function gated(key, file) {
  return '/gate/' + run + at + key + '/game/' + (fails.indexOf(key) >= 0 ? 'missing' : file);
}
function open(i) {
  if (i < order.length) setTimeout(function () { fetch('/open/' + run + at + order[i]); }, 0);
}
function over() {
  if (finished < order.length || late.length < 3 || !loads) return;
  console.log('SEQ ' + at + ' ' + seen.join(' ') + ' | ' + late.sort().join(' ') + ' | loads ' + loads);
  if (at + 1 < plan.length) location.assign('?plan=' + arg('plan') + '&at=' + (at + 1) + '&run=' + run);
  else alert('TABLE DONE');
}
function done(key, how) { note(key + ' ' + how); open(++finished); over(); }
function lateDone(what) { late.push(what + '@' + document.readyState); over(); }
function script(src, async, ran, failed) {
  var s = document.createElement('script');
  s.src = src;
  if (!async) s.async = false;
  s.onload = ran;
  s.onerror = failed;
  document.head.appendChild(s);
}
function image(src, loaded, failed) {
  var i = new Image();
  i.onload = loaded;
  i.onerror = failed;
  i.src = src;
}
document.addEventListener('DOMContentLoaded', function () { note('DOMContentLoaded'); open(0); });
window.addEventListener('load', function () {
  note('load');
  loads++;
  script('late.js', true, function () { lateDone('script'); }, function () { lateDone('script failed'); });
  image('img.png', function () { lateDone('image'); }, function () { lateDone('image failed'); });
  fetch('data.json').then(function () { lateDone('fetch'); });
  over();
});
script(gated('s', 's.js'), false, function () { done('s', 'ran'); }, function () { done('s', 'failed'); });
script(gated('a', 'a.js'), true, function () { done('a', 'ran'); }, function () { done('a', 'failed'); });
image(gated('i', 'img.png'), function () { done('i', 'loaded'); }, function () { done('i', 'failed'); });
fetch(gated('f', 'data.json')).then(function (r) { done('f', r.ok ? 'answered' : 'failed'); });
)JS";

struct LoadCase {
  std::string order; // the keys in the order their loads finish
  std::string fails; // the keys whose loads fail
};

// Every order of the four loads, each with its own mix of failures (all
// sixteen mixes come up).
std::vector<LoadCase> everyOrder() {
  std::vector<LoadCase> cases;
  std::string order = "aifs";
  int n = 0;
  do {
    LoadCase c{order, ""};
    for (int k = 0; k < 4; ++k)
      if ((n % 16) & (1 << k)) c.fails += "saif"[k];
    cases.push_back(c);
    ++n;
  } while (std::next_permutation(order.begin(), order.end()));
  return cases;
}

// What HTML says the page sees: DOMContentLoaded first; each load's event
// while the document is still loading, but a fetch's answer after the last
// delaying load, which is followed by load; one load, and the later loads
// at "complete".
std::string htmlOrder(size_t at, const LoadCase& c) {
  std::string delaying = "sai";
  std::ostringstream seen;
  seen << "SEQ " << at << " DOMContentLoaded@interactive";
  for (char key : c.order) {
    bool failed = c.fails.find(key) != std::string::npos;
    std::string how = failed ? "failed" : key == 'i' ? "loaded" : key == 'f' ? "answered" : "ran";
    seen << " " << key << " " << how << "@" << (delaying.empty() ? "complete" : "interactive");
    auto at = delaying.find(key);
    if (at == std::string::npos) continue;
    delaying.erase(at, 1);
    if (delaying.empty()) seen << " load@complete";
  }
  seen << " | fetch@complete image@complete script@complete | loads 1";
  return seen.str();
}

class LoadSequence : public testing::TestWithParam<int> {
protected:
  std::string mode() const { return " --thread-mode " + std::to_string(GetParam()); }
};

// The searcher of this behaviour: every order the page's loads can finish
// in, with every mix of failures, one page after the other in one run.
TEST_P(LoadSequence, LoadWaitsForTheScriptsAndImagesStartedBeforeItInEveryOrder) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", kTablePage},
                     {"s.js", "var S = 1;"},
                     {"a.js", "var A = 1;"},
                     {"late.js", "var LATE = 1;"},
                     {"img.png", onePixelPng()},
                     {"data.json", "{}"}});
  std::vector<LoadCase> cases = everyOrder();
  std::string plan;
  for (const LoadCase& c : cases) plan += (plan.empty() ? "" : ".") + c.order + "-" + c.fails;
  ScratchDir cache;
  std::string url = server.url("/files/game/?plan=" + plan + "&at=0&run=m" + std::to_string(GetParam()));
  std::string out = runProgramUntil(MORIX_PROGRAM, "'" + url + "' --frames 20000" + mode() + " --cache " + cache.path(),
                                    "[alert] TABLE DONE");
  ASSERT_TRUE(printed(out, "[alert] TABLE DONE")) << out;
  for (size_t at = 0; at < cases.size(); ++at) {
    std::string expected = htmlOrder(at, cases[at]);
    SCOPED_TRACE(expected);
    EXPECT_TRUE(printed(out, expected + "\n")) << out;
  }
}

// The README's recipe for a web page's <script> tags, with the usual web
// idiom in its last script: window.onload runs, once the scripts have, and
// a throw there is a throw at the start (status 6), local and served.
const char* kRecipeMain = "['util.js', 'game.js'].forEach(function (src) {\n"
                          "  var s = document.createElement('script'); s.src = src; s.async = false;\n"
                          "  document.head.appendChild(s);\n"
                          "});\n";
const char* kRecipeGame = "window.onload = function () {\n"
                          "  alert('ONLOAD ' + document.readyState + ' ' + Util.name);\n"
                          "  startTypo();\n"
                          "};\n";

TEST_P(LoadSequence, TheRecipesWindowOnloadRunsLocalAndServed) {
  Server server;
  ASSERT_TRUE(server.running());
  std::map<std::string, std::string> files = {
      {"main.js", kRecipeMain}, {"util.js", "var Util = { name: 'util' };\n"}, {"game.js", kRecipeGame}};
  serveGame(server, files);
  ScratchDir local;
  for (const auto& [name, text] : files) local.write(name, text);
  for (const std::string& start : {local.path(), server.url("/files/game/")}) {
    SCOPED_TRACE(start);
    ScratchDir cache;
    int status = -1;
    std::string out =
        runProgramOutput(MORIX_PROGRAM, "'" + start + "' --frames 120" + mode() + " --cache " + cache.path(), status);
    EXPECT_TRUE(printed(out, "[alert] ONLOAD complete util")) << out;
    EXPECT_TRUE(printed(out, "Can't find variable: startTypo")) << out;
    EXPECT_EQ(statusOf(status), 6) << out;
  }
}

// A run that ends before the game has started says how far it got, with
// its own status: its script never came (the server holds it), or its page
// still waits for a script element the server holds.
TEST_P(LoadSequence, ARunEndedBeforeTheGameStartedSaysSo) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", "var s = document.createElement('script'); s.src = '/gate/held/game/x.js';\n"
                                 "document.head.appendChild(s);\n"
                                 "window.onload = function () { alert('STARTED'); };\n"},
                     {"x.js", ""}});
  const std::pair<std::string, std::string> cases[] = {
      {"/gate/never/game/", "morix: the run ended before the game had started: its script had not come yet"},
      {"/files/game/", "morix: the run ended before the game had started: its page was still loading"}};
  for (const auto& [path, line] : cases) {
    SCOPED_TRACE(path);
    ScratchDir cache;
    int status = -1;
    std::string out = runProgramOutput(MORIX_PROGRAM, "'" + server.url(path) + "' --frames 30" + mode() +
                                                          " --cache " + cache.path(),
                                       status);
    EXPECT_TRUE(printed(out, line)) << out;
    EXPECT_FALSE(printed(out, "STARTED")) << out;
    EXPECT_EQ(statusOf(status), 9) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadSequence, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
