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

// The program ends while the page keeps starting file reads: in thread mode 2
// the script thread must not reach the download manager once it is gone.
TEST_P(BothModes, TheProgramEndsWhileThePageStartsFileReads) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string game = withServer(R"JS(
alert('START');
function burst() {
  for (var i = 0; i < 20; i++) new FileReader().readAsArrayBuffer(new File('SERVER/blob/16'));
  setTimeout(burst, 0);
}
burst();
)JS",
                                server);
  for (int run = 0; run < 5; ++run) {
    LoadingEngine engine(GetParam(), {{"main.js", game}});
    for (int i = 0; i < 500 && engine.alerts().empty(); ++i) engine.runFrames(1);
    ASSERT_EQ(engine.alerts(), std::vector<std::string>{"START"});
  }
}

} // namespace
} // namespace zelo::test
