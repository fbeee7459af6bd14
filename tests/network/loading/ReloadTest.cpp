// Page reloads while requests and file reads are still on the network: the
// answers of the old page never reach the new one.
#include "LoadingEngine.h"
#include "ServedGame.h"


namespace zelo::test {
namespace {

const char* kReloadingGame = R"JS(
alert('START');
// Two download threads serve these; the quick read goes first.
var quick = new FileReader();
quick.onload = function () { setTimeout(reloadJS, 50); };
quick.readAsArrayBuffer(new File('SERVER/blob/3000'));
var request = new XMLHttpRequest();
request.open('GET', 'SERVER/stall/100');
request.onload = request.onerror = function () { alert('LATE request'); };
request.send();
var cacheForPage = new AppCache('SERVER/files/app/');
var reader = new FileReader();
reader.onload = reader.onerror = function () { alert('LATE reader'); };
reader.readAsArrayBuffer(new File('SERVER/stall/200'));
)JS";

TEST_P(BothModes, AReloadMidDownloadDropsTheOldPagesAnswers) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string game = withServer(kReloadingGame, server);
  LoadingEngine engine(GetParam(), {{"main.js", game}});
  for (int i = 0; i < 1500 && engine.alerts().size() < 4; ++i) engine.runFrames(1);
  size_t starts = 0;
  for (const auto& alert : engine.alerts()) starts += alert == "START" ? 1 : 0;
  EXPECT_GE(starts, 3u);
  for (const auto& alert : engine.alerts()) EXPECT_EQ(alert, "START");
}

} // namespace
} // namespace zelo::test
