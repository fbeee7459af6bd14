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
var sources = ['SERVER/files/app/level.xml', 'LOCAL', 'SERVER/files/app/missing.xml'];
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

std::string parserGame(const LoopbackHttpServer& server, const std::string& localFile) {
  const std::string level = "<level n=\"3\"><tile/></level>";
  server.writeFile("app/level.xml", level);
  char table[64];
  snprintf(table, sizeof table, "%x %x", crc32String("/level.xml"), calcChecksum(level.data(), level.size()));
  std::string game = withServer(kParserGame, server);
  game.replace(game.find("TABLE"), 5, table);
  game.replace(game.find("LOCAL"), 5, localFile);
  return game;
}

TEST_P(BothModes, SourcesLoadThroughTheFileResourcesAndTheCache) {
  ScratchDir cache;
  ScratchDir local;
  writeGameFile(local.path(), "local.xml", "<local n=\"7\"/>");
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  std::string game = parserGame(*server, local.path() + "/local.xml");
  {
    LoadingEngine engine(GetParam(), {{"main.js", game}}, cache.path());
    ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
    EXPECT_EQ(engine.alertsWith("XML"),
              (std::vector<std::string>{"0 load:0:level:3", "1 load:0:local:7", "2 error:0"}));
  }
  server.reset();
  LoadingEngine engine(GetParam(), {{"main.js", game}}, cache.path());
  ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
  EXPECT_EQ(engine.alertsWith("XML"),
            (std::vector<std::string>{"0 load:0:level:3", "1 load:0:local:7", "2 error:7"}));
}

} // namespace
} // namespace zelo::test
