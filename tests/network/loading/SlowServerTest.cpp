// The no-data rule counts from the first received byte: a server slow to
// start answering is waited for, one that goes silent mid-body is dropped.
#include "LoadingEngine.h"
#include "ServedGame.h"

namespace zelo::test {
namespace {

const char* kSlowServerGame = R"JS(
morixConfig.setDownloadNoResponseTimeout(500);
readText('SERVER/late/1500', function (late) {
  alert('LATE ' + late);
  readText('SERVER/stall/1000', function (stalled) {
    alert('STALLED ' + stalled);
    alert('DONE');
  });
});
)JS";

TEST_P(BothModes, ALateFirstByteIsWaitedForAndASilentBodyIsDropped) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  LoadingEngine engine(GetParam(), {{"main.js", withServer(std::string(kReadText) + kSlowServerGame, server)}});
  ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());
  EXPECT_EQ(engine.alertOf("LATE"), "late");
  EXPECT_EQ(engine.alertOf("STALLED"), "failed 42");
}

} // namespace
} // namespace zelo::test
