// "morixConfig" settings and the record they write.
#include "EngineFixture.h"
#include "JMScriptRuntime.h"
#include "JSMorixConfig.h"
#include "LogCapture.h"

using zelo::JMSystemConfig;
using zelo::test::BothModes;
using zelo::test::Engine;

namespace {

TEST(MorixConfig, FramePacingSettings) {
  const char* game = R"JS(
function state() { return morixConfig.threadMode >= 1 ? 'ok' : 'bad'; }
morixConfig.setLimitFPS(30); alert('P1');
)JS";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("P1"); }));
  auto& config = JMSystemConfig::getInstance();
  EXPECT_EQ(config.limitMode, 0);
  EXPECT_EQ(config.frameInterval, 32);
  struct Step {
    const char* script;
    int mode, interval;
  };
  for (const Step& step : {Step{"morixConfig.setLimitFPS(60)", 1, 32},
                           Step{"morixConfig.setSlowFrame(false)", 1, 32},
                           Step{"morixConfig.setLimitFPS(0)", 0, -1},
                           Step{"morixConfig.setLimitFPS(-5)", 0, -1},
                           Step{"morixConfig.setMouseFrame(500)", 2, 32},
                           Step{"morixConfig.setSlowFrame(true)", 0, 32}}) {
    SCOPED_TRACE(step.script);
    engine.runtime().runJS(std::string(step.script) + "; alert('STEP " + step.script + "');");
    ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert(std::string("STEP ") + step.script); }));
    EXPECT_EQ(config.limitMode, step.mode);
    EXPECT_EQ(config.frameInterval, step.interval);
  }
  EXPECT_EQ(config.mouseFrameThreshold, 500.0);
}

TEST(MorixConfig, DeviceFactsAndSettings) {
  const char* game = R"JS(
morixConfig.setScreenScale(2, 3, 4, 5);
morixConfig.setDownloadVersionString('v');
morixConfig.setCurlProxy(null);
morixConfig.setTouchMoveRange(3);
var info = JSON.parse(morixConfig.getDeviceInfo());
alert('FACTS ' + [morixConfig.getOS(), morixConfig.getBrowserInfo(), morixConfig.getRuntimeVersion(),
  morixConfig.getIsPlug(), morixConfig.getGuid().length, info.os, morixConfig.getTotalMem() > 0,
  morixConfig.getUsedMem() > 0, morixConfig.getScreenScaleW(), morixConfig.getScreenScaleH(),
  morixConfig.getStoragePath().indexOf('/localstorage/') > 0, morixConfig.getScreenInch(),
  morixConfig.paramExt === '', morixConfig.glCaps].join(','));
)JS";
  zelo::test::LogCapture log;
  Engine engine(1, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("FACTS "); }));
  EXPECT_EQ(engine.alertsWith("FACTS ")[0],
            "Morix-ios,Morix-ios,ios-morix6-release-2.10.0,true,36,ios,true,true,2,3,true,0,true,0");
  EXPECT_EQ(zelo::JMScriptSettings::downloadVersionKey(), "v=");
  EXPECT_FALSE(log.contains("setCurlProxy"));
}

TEST(MorixConfig, ProxiesAreLoggedWithoutCredentials) {
  zelo::test::LogCapture log;
  Engine engine(2, {{"main.js", "morixConfig.setCurlProxy('http://bob:secret@proxy.test:8080');"
                                "morixConfig.setWebsocketProxy('bob:secret@proxy.test:1080');"
                                "alert('SET');"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("SET"); }));
  EXPECT_TRUE(log.contains("setCurlProxy http://***@proxy.test:8080"));
  EXPECT_TRUE(log.contains("setWebsocketProxy:***@proxy.test:1080"));
  EXPECT_FALSE(log.contains("secret"));
  EXPECT_EQ(zelo::JMScriptSettings::curlProxy(), "http://bob:secret@proxy.test:8080");
}

TEST(MorixConfig, MotionBufferTooSmallIsRefusedWithTheLogText) {
  zelo::test::LogCapture log;
  Engine engine(2, {{"main.js", "morix.setBuffer(new Uint32Array(9)); morix.setBuffer(7); alert('B');"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("B"); }));
  EXPECT_TRUE(log.contains("JSRuntime::setCmdBuffer param is not an ArrayBuffer!"));
  EXPECT_EQ(zelo::JMScriptRuntime::getInstance()->motionBuffer(), nullptr);
}

// The scale a game set stays with its page: the next page's instance
// answers 1. The memory summary goes into the app cache, made when missing.
TEST_P(BothModes, ScreenScaleAfterAReloadAndTheSummaryInTheAppCache) {
  const char* game = R"JS(
var marker = morixConfig.getStoragePath() + 'reloaded';
if (!fs_exists(marker)) {
  morixConfig.setScreenScale(2, 3, 0, 0);
  alert('FIRST ' + morixConfig.getScreenScaleW() + ',' + morixConfig.getScreenScaleH());
  fs_writeFileSync(marker, 'x');
  reloadJS();
} else {
  morixConfig.enableMemorySurvey(true);
  morixConfig.printAllMemorySurvey('');
  alert('AFTER ' + morixConfig.getScreenScaleW() + ',' + morixConfig.getScreenScaleH() + ',' +
        fs_exists(morix.getCachePath() + '/memoryStatis.txt'));
}
)JS";
  Engine engine(GetParam(), {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("AFTER "); }));
  EXPECT_EQ(engine.alertsWith("FIRST "), std::vector<std::string>{"2,3"});
  EXPECT_EQ(engine.alertsWith("AFTER "), std::vector<std::string>{"1,1,true"});
}

} // namespace
