// "_DOMParser".src loads through the file resources: a listed file comes
// from the app cache, with the server gone too; an absolute path is a local
// file; failures reach onerror with the resource's code.
#include "LoadingEngine.h"
#include "ServedGame.h"

#include <cstdio>
#include <memory>

namespace zelo::test {
namespace {

const char* kParserGame = R"JS(
var cache = new AppCache('SERVER/files/app/');
cache.setFileTable('TABLE');
var gameDir = location.href.substring('file://'.length, location.href.lastIndexOf('/') + 1);
var sources = ['SERVER/files/app/level.xml', gameDir + 'local.xml', 'SERVER/files/app/missing.xml'];
function next(i) {
  if (i === sources.length) return alert('DONE');
  var parser = new _DOMParser();
  parser.onload = function () {
    var root = parser.getResult().childNodes[0];
    alert('XML ' + i + ' load:' + arguments.length + ':' + root.nodeName + ':' + root.attributes[0].nodeValue);
    next(i + 1);
  };
  parser.onerror = function (code) { alert('XML ' + i + ' error:' + code); next(i + 1); };
  parser.src = sources[i];
}
next(0);
)JS";

// Also writes level.xml to the server, so it needs a running one. The id in the table is the CRC
// of the path below the app's URL, with its leading slash.
std::string parserGame(const LoopbackHttpServer& server) {
  const std::string level = "<level n=\"3\"><tile/></level>";
  server.writeFile("app/level.xml", level);
  char table[64];
  snprintf(table, sizeof table, "%x %x", crc32String("/level.xml"), calcChecksum(level.data(), level.size()));
  std::string game = withServer(kParserGame, server);
  game.replace(game.find("TABLE"), 5, table);
  return game;
}

TEST_P(BothModes, SourcesLoadThroughTheFileResourcesAndTheCache) {
  ScratchDir cache;
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  // Built once while the server exists and used for both starts, so the second script asks for the
  // same URLs.
  LoadingEngine::Files game = {{"main.js", parserGame(*server)}, {"local.xml", "<local n=\"7\"/>"}};
  {
    LoadingEngine engine(GetParam(), game, cache.path());
    ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
    // Each entry holds the source index, the number of onload arguments, the root's name and its
    // first attribute. For missing.xml the server did answer, so the transfer code is 0.
    EXPECT_EQ(engine.alertsWith("XML"),
              (std::vector<std::string>{"0 load:0:level:3", "1 load:0:local:7", "2 error:0"}));
  }
  server.reset();
  LoadingEngine engine(GetParam(), game, cache.path());
  ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
  // With the server gone, the listed file still loads, while missing.xml now fails with 7,
  // libcurl's code for a connection that could not be made.
  EXPECT_EQ(engine.alertsWith("XML"),
            (std::vector<std::string>{"0 load:0:level:3", "1 load:0:local:7", "2 error:7"}));
}

} // namespace
} // namespace zelo::test
