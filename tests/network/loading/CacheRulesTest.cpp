// What the app cache keeps of a load: a listed extension is kept whatever
// query follows it, and a file pushed as a version is served for the URL
// carrying that version.
#include "LoadingEngine.h"
#include "ServedGame.h"

namespace zelo::test {
namespace {

const char* kCacheRulesGame = R"JS(
morixConfig.setDownloadVersionString('v');
var cache = new AppCache('SERVER/files/app/');
alert('SLICE ' + new File('SERVER/files/app/snd.wav').slice(0, 1));
var bytes = new Uint8Array([108, 101, 118, 101, 108, 32, 55]);
alert('UPDATED ' + cache.updateFile(cache.hashstr('/level.txt'), cache.hashstr('7') >>> 0, bytes, true));
readText('SERVER/files/app/level.txt?v=7', function (level) {
  alert('LEVEL ' + level);
  readText('SERVER/files/app/snd.wav?x=1', function (sound) {
    alert('SOUND ' + sound);
    alert('KEPT ' + cache.loadCachedURL('SERVER/files/app/snd.wav?x=1'));
    alert('DONE');
  });
});
)JS";

TEST_P(BothModes, ListedExtensionsBehindAQueryAndForcedVersionsAreCached) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("app/snd.wav", "RIFF sound");
  LoadingEngine engine(GetParam(), {{"main.js", withServer(std::string(kReadText) + kCacheRulesGame, server)}});
  ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
  EXPECT_EQ(engine.alertOf("SLICE"), "null");
  EXPECT_EQ(engine.alertOf("UPDATED"), "true");
  EXPECT_EQ(engine.alertOf("LEVEL"), "level 7");
  EXPECT_EQ(engine.alertOf("SOUND"), "RIFF sound");
  EXPECT_EQ(engine.alertOf("KEPT"), "RIFF sound");
}

} // namespace
} // namespace zelo::test
