// Answers cut short by the server: requests see an error, never a 200 with
// an empty body, and the loader never stores a broken file table over the
// one it kept, so the game still starts when its server is gone.
#include "JMCacheChecksum.h"
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace zelo::test {
namespace {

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

void serve(const LoopbackHttpServer& server, const std::string& name, const std::string& bytes, std::string& table) {
  server.writeFile("game/" + name, bytes);
  char line[64];
  snprintf(line, sizeof line, "%x %x\n", crc32String(("/" + name).c_str()), calcChecksum(bytes.data(), bytes.size()));
  table += line;
}

TEST(ShortTransfers, AreErrorsAndNeverReplaceTheKeptFileTable) {
  ScratchDir cache;
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  std::string table;
  serve(*server, "main.js", kMain, table);
  server->writeFile("game/filetable.txt", table);
  server->writeFile("game/cut.bin", std::string(1000, 'c'));
  server->writeFile("game/cut.bin.cut", "10");
  std::vector<std::string> args = {server->url("/files/game/"), "--frames", "120", "--cache", cache.path()};

  MorixRun first = runMorix(args);
  ASSERT_TRUE(has(first, "RESULT started")) << first.output;
  EXPECT_TRUE(has(first, "RESULT xhr error 0")) << first.output;
  EXPECT_TRUE(has(first, "RESULT fetch rejected")) << first.output;

  // The table cut to nothing, then a table that is not one, both with 200.
  for (const char* broken : {"0", ""}) {
    SCOPED_TRACE(broken);
    if (*broken) {
      server->writeFile("game/filetable.txt.cut", broken);
    } else {
      server->writeFile("game/filetable.txt.cut", "not a number");
      server->writeFile("game/filetable.txt", "<html>try again later</html>");
    }
    MorixRun run = runMorix(args);
    EXPECT_TRUE(has(run, "RESULT started")) << run.output;
    EXPECT_TRUE(has(run, "no usable file table")) << run.output;
  }

  server.reset();
  MorixRun offline = runMorix(args);
  EXPECT_TRUE(has(offline, "RESULT started")) << offline.output;
}

} // namespace
} // namespace zelo::test
