// A served game started through the morix program: a cached version starts
// while its server never answers, an update becomes current only whole,
// start URLs carry queries, pages move by every form of URL a browser takes,
// and the game's own files answer XHR and fetch offline.
#include "ProgramRun.h"
#include "ServedGame.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace zelo::test {
namespace {

using Server = LoopbackHttpServer;

std::string gameScript(const std::string& version) { return "alert('GAME ' + '" + version + "');"; }

bool has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

class CachedStart : public testing::TestWithParam<int> {
protected:
  // Runs the game at url until it alerts marker (or 1800 frames pass).
  std::string run(const std::string& url, const std::string& marker) {
    std::string args = "'" + url + "' --frames 1800 --thread-mode " + std::to_string(GetParam()) +
                       " --cache " + m_cache->path();
    return runProgramUntil(MORIX_PROGRAM, args, marker);
  }
  void useNewCache() { m_cache = std::make_unique<ScratchDir>(); }
  // Version one cached, then a table of version two whose main.js is 404;
  // answers the output of the start that meets the broken update.
  std::string startAgainstABrokenUpdate(const Server& server, const std::string& url) {
    serveGame(server, {{"main.js", gameScript("one")}});
    EXPECT_TRUE(has(run(url, "GAME one"), "GAME one"));
    serveGame(server, {{"main.js", gameScript("two")}});
    std::filesystem::remove(server.wwwDir() + "/game/main.js");
    return run(url, "GAME");
  }

  // Runs the game at url; at the first alert telling the player the game
  // could not be loaded, mend() puts the server right. Answers the output
  // once the game has alerted "GAME one".
  std::string runMendingAtAlert(const std::string& url, const std::function<void()>& mend,
                                const std::string& bundle = "") {
    std::string args = "'" + url + "' --frames 1800 --thread-mode " + std::to_string(GetParam()) +
                       " --cache " + m_cache->path() + (bundle.empty() ? "" : " --bundle " + bundle);
    bool mended = false, stopped = false;
    int status = 0;
    return runProgramWatched(
        "exec " + std::string(MORIX_PROGRAM) + " " + args,
        [&](const std::string& written, pid_t pid) {
          if (!mended && has(written, "[alert] The game at ")) {
            mended = true;
            mend();
          }
          if (!stopped && has(written, "GAME one")) {
            stopped = true;
            kill(pid, SIGTERM);
          }
        },
        status);
  }

  std::unique_ptr<ScratchDir> m_cache = std::make_unique<ScratchDir>();
};

TEST_P(CachedStart, ACachedGameStartsWhileItsServerNeverAnswers) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", gameScript("one")}});
  std::string url = server.url("/files/game/");
  ASSERT_TRUE(has(run(url, "GAME one"), "GAME one"));

  server.writeFile("game/filetable.txt.never", "");
  std::string out = run(url, "GAME one");
  EXPECT_TRUE(has(out, "GAME one")) << out;
  EXPECT_TRUE(has(out, "silent for 8 s; starting the cached version")) << out;
}

TEST_P(CachedStart, AFailedUpdateLeavesThePreviousVersionOnlineAndOffline) {
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  std::string url = server->url("/files/game/");
  std::string out = startAgainstABrokenUpdate(*server, url);
  EXPECT_TRUE(has(out, "GAME one")) << out;
  EXPECT_TRUE(has(out, "update of " + url + " dropped, " + url + "main.js")) << out;
  EXPECT_TRUE(has(out, "not fetched (status 404)")) << out;

  server.reset();
  out = run(url, "GAME");
  EXPECT_TRUE(has(out, "GAME one")) << out;
}

TEST_P(CachedStart, TheNextWholeUpdateBecomesCurrentOnlineAndOffline) {
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  std::string url = server->url("/files/game/");
  ASSERT_TRUE(has(startAgainstABrokenUpdate(*server, url), "GAME one"));

  serveGame(*server, {{"main.js", gameScript("two")}});
  std::string out = run(url, "GAME");
  EXPECT_TRUE(has(out, "GAME two")) << out;
  server.reset();
  out = run(url, "GAME");
  EXPECT_TRUE(has(out, "GAME two")) << out;
}

// A half-deployed update: the table lists a checksum its big main.js does not
// have. The update is dropped with one line and the cached version starts;
// on a first start nothing the table vouches for exists, so the player is
// told, and the game starts once the server lists the file it serves.
TEST_P(CachedStart, ABigEntryScriptThatMissesItsTableChecksumIsDropped) {
  Server server;
  ASSERT_TRUE(server.running());
  std::string url = server.url("/files/game/");
  std::string big = gameScript("one") + "\n//" + std::string(4 << 20, 'x') + "\n";
  std::string wrongTable = "47ab0304 deadbeef\n";  // the id of /main.js
  std::string dropped = "update of " + url + " dropped, " + url + "main.js?deadbeef checksum";
  serveGame(server, {{"main.js", big}});
  server.writeFile("game/filetable.txt", wrongTable);
  std::string out = runMendingAtAlert(url, [&] { serveGame(server, {{"main.js", big}}); });
  EXPECT_TRUE(has(out, dropped)) << out.substr(0, 4000);
  EXPECT_TRUE(has(out, "could not be loaded: its files do not match their file table")) << out.substr(0, 4000);
  EXPECT_LT(out.find("[alert] The game at "), out.find("GAME one")) << out.substr(0, 4000);

  server.writeFile("game/filetable.txt", wrongTable);
  out = run(url, "GAME one");
  EXPECT_TRUE(has(out, "the table lists deadbeef; the cached version stays current")) << out.substr(0, 4000);
  EXPECT_TRUE(has(out, "GAME one")) << out.substr(0, 4000);
  EXPECT_FALSE(has(out, "could not be loaded")) << out.substr(0, 4000);
}

// A first start whose server breaks off main.js: nothing is cached to fall
// back on, so the player is told the answer was cut short (not that the
// server is gone), and the game starts once the server serves the file
// whole again.
TEST_P(CachedStart, AFirstStartCutOffTellsThePlayerAndStartsOnceTheServerIsBack) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", gameScript("one") + "\n//" + std::string(200000, 'x')}});
  server.writeFile("game/main.js.cut", "50000");
  std::string out = runMendingAtAlert(server.url("/files/game/"), [&] {
    std::filesystem::remove(server.wwwDir() + "/game/main.js.cut");
  });
  EXPECT_TRUE(has(out, "could not be loaded: its server cut its answer for " + server.url("/files/game/main.js") +
                           " short")) << out;
  EXPECT_TRUE(has(out, "no version of the game is cached yet")) << out;
  EXPECT_FALSE(has(out, "the cached version stays current")) << out;
  EXPECT_TRUE(has(out, "GAME one")) << out;
}

// The page keeps the query; the cache neither sees nor needs it.
// A first start whose server answers the file table but not main.js: a file
// that never comes ends the start at the first-byte time-out (2 s here,
// from the bundle's configuration), a missing one at once; the player is
// told which, and the game starts once the server serves the file.
TEST_P(CachedStart, AFirstStartTellsAFileThatNeverComesFromOneNotFound) {
  ScratchDir bundleDir;
  std::string bundle = bundleDir.file("bundle");
  std::filesystem::create_directories(bundle);
  for (const char* part : {"scripts", "ui", "demo"})
    std::filesystem::create_directory_symlink(std::string(MORIX_SOURCE_DIR) + "/bundle/" + part, bundle + "/" + part);
  bundleDir.write("bundle/config.ini", "gameID=g1\nDownloadFirstByteTimeout=2\n");
  struct Case {
    const char* name;
    std::function<void(const Server&)> breakIt;
    std::string told;
  };
  for (const Case& c : {Case{"never answered", [](const Server& server) { server.writeFile("game/main.js.never", ""); },
                             "could not be loaded: its server cannot be reached"},
                        Case{"not found", [](const Server& server) { std::filesystem::remove(server.wwwDir() + "/game/main.js"); },
                             "main.js was not found on its server (HTTP 404)"}}) {
    SCOPED_TRACE(c.name);
    useNewCache();
    Server server;
    ASSERT_TRUE(server.running());
    serveGame(server, {{"main.js", gameScript("one")}});
    c.breakIt(server);
    std::string out = runMendingAtAlert(server.url("/files/game/"), [&] {
      std::filesystem::remove(server.wwwDir() + "/game/main.js.never");
      serveGame(server, {{"main.js", gameScript("one")}});
    }, bundle);
    EXPECT_TRUE(has(out, "[alert] The game at " + server.url("/files/game/"))) << out;
    EXPECT_TRUE(has(out, c.told)) << out;
    EXPECT_TRUE(has(out, "could not be started; trying again in 2 s")) << out;
    EXPECT_LT(out.find("[alert] The game at "), out.find("GAME one")) << out;
  }
}

TEST_P(CachedStart, StartUrlsWithAQueryRunOnlineThenOffline) {
  for (const std::string path : {"/files/game/?channel=7", "/files/game/main.js?channel=7"}) {
    SCOPED_TRACE(path);
    useNewCache();
    auto server = std::make_unique<Server>();
    ASSERT_TRUE(server->running());
    serveGame(*server, {{"main.js", "alert('GAME ' + location.search + ' ' + location.pathname);"}});
    std::string url = server->url(path);
    std::string dir = path.substr(0, path.find('?'));
    std::string expected = "GAME ?channel=7 " + dir;
    std::string out = run(url, "GAME");
    EXPECT_TRUE(has(out, expected)) << out;
    server.reset();
    out = run(url, "GAME");
    EXPECT_TRUE(has(out, expected)) << out;
  }
}

// Each form, from the page SERVER/files/game/qa/, lands where a browser's would.
TEST_P(CachedStart, NavigationResolvesEveryFormAgainstThePage) {
  Server server;
  ASSERT_TRUE(server.running());
  std::string page = server.url("/files/game/qa/");
  std::string host = page.substr(7, page.find('/', 7) - 7);
  const std::string shows = "alert('PAGE ' + location.href);";
  const std::string first =
      "var f = morixConfig.getStoragePath() + 'moved';"
      "if (fs_exists(f)) { " + shows + " } else { fs_writeFileSync(f, '1'); NAV }";
  struct Case {
    std::string nav;
    std::string lands;
  };
  std::vector<Case> cases = {
      {"location.assign('?level=2');", page + "?level=2"},
      {"window.addEventListener('hashchange', function () { " + shows + " }); location.assign('#top');",
       page + "#top"},
      {"location.assign('//" + host + "/files/game/other/');", server.url("/files/game/other/")},
      {"location.assign('../other/main.js');", server.url("/files/game/other/main.js")},
      {"location.href = 'x.js';", page + "x.js"},
      {"location.replace('x.js?from=qa');", page + "x.js?from=qa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nav);
    useNewCache();
    std::string start = first;
    start.replace(start.find("NAV"), 3, c.nav);
    serveGame(server, {{"qa/main.js", start}, {"qa/x.js", shows}, {"other/main.js", shows}});
    std::string out = run(page, "PAGE ");
    EXPECT_TRUE(has(out, "PAGE " + c.lands + "\n")) << out;
  }
}

const char* kRequestsGame = R"JS(
function show(label, status, text) { alert(label + ' ' + status + ' ' + text); }
var xhr = new XMLHttpRequest();
xhr.open('GET', 'data.json');
xhr.onload = function () {
  show('XHR', xhr.status, xhr.responseText);
  var missing = new XMLHttpRequest();
  missing.open('GET', 'missing.json');
  missing.onload = function () {
    show('MISSING', missing.status, '');
    fetch('data.json').then(function (r) { return r.text().then(function (t) { show('FETCH', r.status, t); }); })
      .catch(function (e) { show('FETCH', 0, String(e)); });
  };
  missing.onerror = function () { show('MISSING', 'error', ''); };
  missing.send();
};
xhr.onerror = function () { show('XHR', 'error', ''); };
xhr.send();
)JS";

TEST_P(CachedStart, XhrAndFetchOfTheGamesOwnFilesAnswerFromTheCacheOffline) {
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  serveGame(*server, {{"main.js", kRequestsGame}, {"data.json", "{\"level\":3}"}});
  std::string url = server->url("/files/game/");
  for (const char* phase : {"online", "offline"}) {
    SCOPED_TRACE(phase);
    std::string out = run(url, "FETCH ");
    EXPECT_TRUE(has(out, "XHR 200 {\"level\":3}")) << out;
    EXPECT_TRUE(has(out, "MISSING 404")) << out;
    EXPECT_TRUE(has(out, "FETCH 200 {\"level\":3}")) << out;
    server.reset();
  }
}

// An empty file and one of zero bytes both have the table checksum 0: each
// is served as it is, online and then from the cache.
const char* kEmptyFilesGame = R"JS(
var said = [];
function show(text) {
  said.push(text);
  if (said.length === 3) alert('FILES ' + said.sort().join(', '));
}
[['empty.json', 'text'], ['empty.json', 'arraybuffer'], ['zeros.bin', 'arraybuffer']].forEach(function (ask) {
  var xhr = new XMLHttpRequest();
  xhr.open('GET', ask[0]);
  xhr.responseType = ask[1];
  xhr.onload = function () {
    var r = xhr.response, zeros = ask[1] === 'text' ? '' : new Uint8Array(r).every(function (b) { return b === 0; });
    show(ask[0] + ' ' + ask[1] + ' ' + xhr.status + ' ' + (ask[1] === 'text' ? '"' + r + '"' : r.byteLength + ' ' + zeros));
  };
  xhr.onerror = function () { show(ask[0] + ' error'); };
  xhr.send();
});
)JS";

TEST_P(CachedStart, AnEmptyFileAndAFileOfZeroBytesAnswerOnlineAndOffline) {
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  serveGame(*server, {{"main.js", kEmptyFilesGame}, {"empty.json", ""}, {"zeros.bin", std::string(4096, '\0')}});
  std::string url = server->url("/files/game/");
  for (const char* phase : {"online", "offline"}) {
    SCOPED_TRACE(phase);
    std::string out = run(url, "FILES ");
    EXPECT_TRUE(has(out, "FILES empty.json arraybuffer 200 0 true, empty.json text 200 \"\", zeros.bin arraybuffer 200 4096 true")) << out;
    server.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CachedStart, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
