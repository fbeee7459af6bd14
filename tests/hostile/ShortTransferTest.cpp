// Answers cut short by the server: requests see an error, never a 200 with
// an empty body, and the loader never stores a broken file table over the
// one it kept, so the game still starts when its server is gone.
#include "JMCacheChecksum.h"
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace zelo::test {
namespace {

// The first line shows that main.js itself was loaded and ran. After it, both requests ask for the
// same file and print a line whichever way they end, so a wrong success shows as clearly as a
// missing error.
const char* kMain = R"JS(
console.log('RESULT started');
var request = new XMLHttpRequest();
request.open('GET', 'cut.bin');
request.onload = function () { console.log('RESULT xhr load ' + request.status + ' ' + request.responseText.length); };
request.onerror = function () { console.log('RESULT xhr error ' + request.status); };
request.send();
fetch('cut.bin').then(function (answer) { console.log('RESULT fetch ok=' + answer.ok); },
                      function () { console.log('RESULT fetch rejected'); });
)JS";

// Puts one file on the server and appends its entry to table, which the caller must write out
// itself once every file has been added.
void serve(const LoopbackHttpServer& server, const std::string& name, const std::string& bytes, std::string& table) {
  server.writeFile("game/" + name, bytes);
  char line[64];
  // Both numbers are in hex: the checksum of the name with a leading slash (main.js goes in as
  // /main.js), then that of the contents.
  snprintf(line, sizeof line, "%x %x\n", crc32String(("/" + name).c_str()), calcChecksum(bytes.data(), bytes.size()));
  table += line;
}

// All four runs share one cache directory and one argument list. The first fills the cache from a
// whole table, the next two are offered broken tables, and the last has only the cache to start
// from.
TEST(ShortTransfers, AreErrorsAndNeverReplaceTheKeptFileTable) {
  ScratchDir cache;
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  std::string table;
  serve(*server, "main.js", kMain, table);
  server->writeFile("game/filetable.txt", table);
  server->writeFile("game/cut.bin", std::string(1000, 'c'));
  // The number beside the file is how much of it gets through, here 10 of its 1000 bytes.
  server->writeFile("game/cut.bin.cut", "10");
  std::vector<std::string> args = {server->url("/files/game/"), "--frames", "120", "--cache", cache.path()};

  MorixRun first = runMorix(args);
  // Stops the test here on failure, since the later runs rest on what this one stored.
  ASSERT_TRUE(has(first, "RESULT started")) << first.output;
  EXPECT_TRUE(has(first, "RESULT xhr error 0")) << first.output;
  EXPECT_TRUE(has(first, "RESULT fetch rejected")) << first.output;

  // The table cut to nothing, then a table that is not one, both with 200.
  for (const char* broken : {"0", ""}) {
    SCOPED_TRACE(broken);
    if (*broken) {
      server->writeFile("game/filetable.txt.cut", broken);
    } else {
      // The cut from the pass before is still in place, so it is overwritten with text that gives
      // no number. The page then arrives whole, and only its contents show that it is no table.
      server->writeFile("game/filetable.txt.cut", "not a number");
      server->writeFile("game/filetable.txt", "<html>try again later</html>");
    }
    MorixRun run = runMorix(args);
    EXPECT_TRUE(has(run, "RESULT started")) << run.output;
    // The message shows that the broken table was noticed, so the start above came from the kept
    // one.
    EXPECT_TRUE(has(run, "no usable file table")) << run.output;
  }

  // Shut down before the last run, while args still holds its address. A start now also proves
  // that neither broken table replaced the kept one.
  server.reset();
  MorixRun offline = runMorix(args);
  EXPECT_TRUE(has(offline, "RESULT started")) << offline.output;
}

// Every way a script asks for a body, each at a gzip answer whose stream the
// server cut before its end marker with no length to tell, then big-file
// downloads of whole chunked and gzip answers.
const char* kCutGzipGame = R"JS(
var cut = SERVER + '/gzip?size=10000000&cut=2000';
var left = 7;
function report(text) {
  console.log('RESULT ' + text);
  if (--left === 0) console.log('RESULT all answered');
}
var request = new XMLHttpRequest();
request.open('GET', cut);
request.responseType = 'arraybuffer';
request.onload = function () { report('xhr load ' + request.status + ' ' + request.response.byteLength); };
request.onerror = function () { report('xhr error ' + request.status); };
request.send();
fetch(cut).then(function (answer) { return answer.arrayBuffer(); })
  .then(function (bytes) { report('fetch ok ' + bytes.byteLength); }, function () { report('fetch rejected'); });
var reader = new FileReader();
reader.onload = function () { report('reader load ' + reader.result.byteLength); };
reader.onerror = function () { report('reader error'); };
reader.readAsArrayBuffer(new File(cut + '&for=reader'));
var parser = new _DOMParser();
parser.onload = function () { report('parser load'); };
parser.onerror = function () { report('parser error'); };
parser.src = cut + '&for=parser';
function big(name, url) {
  downloadBigFile(url, CACHE + '/' + name, function () { return 0; },
                  function (code, status) { report('big ' + name + ' ' + code + ' ' + status); }, 0, 0);
}
big('cut.bin', cut + '&for=big');
big('chunked.bin', SERVER + '/gzip?size=300000&chunked=1');
big('gzip.bin', SERVER + '/gzip?size=200000');
)JS";

// Gives 0 for a missing file as well as an empty one, and does not throw.
uintmax_t sizeOfFile(const std::string& path) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

TEST(ShortTransfers, CutGzipAnswersFailEverywhereAndWholeOnesDownload) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  ScratchDir cache;
  // The replacements carry their own quotes, so the script's SERVER and CACHE become string
  // literals that it can join paths to.
  writeGame(game, replacedText(replacedText(kCutGzipGame, "SERVER", "'" + server.url("") + "'"), "CACHE", "'" + cache.path() + "'"));
  // The awaited line is printed at the seventh report: four readers of the cut answer and three
  // downloads.
  MorixRun run = runMorixUntil({game.path(), "--cache", cache.path()}, "RESULT all answered");
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_TRUE(has(run, "RESULT xhr error 0")) << run.output;
  EXPECT_TRUE(has(run, "RESULT fetch rejected")) << run.output;
  EXPECT_TRUE(has(run, "RESULT reader error")) << run.output;
  EXPECT_TRUE(has(run, "RESULT parser error")) << run.output;
  // Code 0 is what the whole downloads below report, so any other code will do here.
  EXPECT_FALSE(has(run, "RESULT big cut.bin 0 ")) << run.output;
  EXPECT_TRUE(has(run, "ended before its end marker")) << run.output;
  EXPECT_EQ(sizeOfFile(cache.file("cut.bin")), 0u);
  EXPECT_TRUE(has(run, "RESULT big chunked.bin 0 200")) << run.output;
  EXPECT_TRUE(has(run, "RESULT big gzip.bin 0 200")) << run.output;
  // The sizes are those asked for in the addresses, so the gzip answer must be stored unpacked.
  EXPECT_EQ(sizeOfFile(cache.file("chunked.bin")), 300000u);
  EXPECT_EQ(sizeOfFile(cache.file("gzip.bin")), 200000u);
}

} // namespace
} // namespace zelo::test
