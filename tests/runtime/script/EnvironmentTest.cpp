// Start order, the globals' order and attributes, and error reports.
#include "EngineFixture.h"
#include "JMLoadingLayer.h"

using zelo::test::BothModes;
using zelo::test::Engine;
using zelo::installLoadingLayer;

namespace {

// The classes of the layers this program links, then the whole table of
// engine globals in its order.
const char* kGlobalsProbe = R"JS(
var keys = Object.keys(this);
var order = ["morix", "history", "_console", "_XMLHttpRequest", "morixConfig", "_XmlDocument",
  "_XmlNode", "_XmlAttr", "_DOMParser", "AppCache", "MorixWebSocket", "ZipFile", "_callbackFuncObj",
  "setTouchEvtFunction", "setKeyEvtFunction", "setJoystickEvtFunction", "tmGetCurms", "reloadJS",
  "getExePath", "getInnerHeight", "getInnerWidth", "getDevicePixelRatio", "enableTouch", "alert",
  "print", "evalJS", "PerfShow", "PerfAddData", "PerfUpdateDt", "readFileSync", "writeStrFileSync",
  "readTextAsset", "fs_exists", "fs_mkdir", "fs_rm", "fs_rmDir", "fs_rmDirSync", "fs_readdirSync",
  "fs_lstatSync", "fs_writeFileSync", "decodeTemp", "showAlertOnJsException", "fs_readFileSync",
  "downloadBigFile", "downloadGetHeader", "calcmd5", "morixToBase64", "morixToBase64FlipY",
  "window"];
var at = order.map(function (n) { return keys.indexOf(n); });
var ordered = at.every(function (v, i) { return v >= 0 && (i === 0 || v > at[i - 1]); });
var file = morixConfig.getStoragePath() + 'probe.txt';
var fsWorks = fs_writeFileSync(file, 'abc') && fs_exists(file) && readFileSync(file, 'utf8') === 'abc' &&
  fs_readFileSync(file).byteLength === 3 && fs_lstatSync(file).size === 3 &&
  fs_readdirSync(morixConfig.getStoragePath()).indexOf('probe.txt') >= 0 && fs_rm(file) &&
  !fs_exists(file);
enableTouch = 0;
var printDeleted = delete print;
print = null;
var newMorix = 'none';
try { new morix(); } catch (e) { newMorix = String(e); }
alert('RESULT ' + JSON.stringify({
  ordered: ordered, missing: order.filter(function (n, i) { return at[i] < 0; }),
  gcFirst: keys.indexOf('gc') < keys.indexOf('morix'),
  enableTouch: enableTouch, printDeleted: printDeleted, printType: typeof print,
  exePath: getExePath(), ratio: getDevicePixelRatio(), newMorix: newMorix,
  size: getInnerWidth() + 'x' + getInnerHeight(), threadMode: morixConfig.threadMode,
  presetUrl: morix.presetUrl.indexOf('file://') === 0, historyLength: history.length, fsWorks: fsWorks
}));
)JS";

// The probe script does the checking itself and reports one JSON object in a single alert, so the
// test only searches that text. Writability shows in enableTouch keeping its assigned 0,
// deletability in delete print returning true.
TEST_P(BothModes, GlobalsInOrderWithTheirAttributes) {
  installLoadingLayer();
  Engine engine(GetParam(), {{"main.js", kGlobalsProbe}});
  // The ASSERT guards the [0] on the next line: if the script never reports, the list of matching
  // alerts is empty and must not be indexed.
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("RESULT "); }));
  std::string result = engine.alertsWith("RESULT ")[0];
  // Each fragment is searched for on its own, so a failure names the one that is missing.
  // printType is "object" because the probe sets print to null after deleting it, and typeof null
  // is "object" in JavaScript.
  for (const char* expected :
       {"\"ordered\":true", "\"missing\":[]", "\"gcFirst\":true", "\"enableTouch\":0",
        "\"printDeleted\":true", "\"printType\":\"object\"", "\"exePath\":null",
        "\"ratio\":1", "can't new a global object", "\"size\":\"960x640\"",
        "\"presetUrl\":true", "\"historyLength\":1", "\"fsWorks\":true"})
    EXPECT_NE(result.find(expected), std::string::npos) << expected << " in " << result;
  // Checked apart from the fixed fragments because it varies with the test parameter, which the
  // fixture writes to config.ini as ThreadMode.
  EXPECT_NE(result.find("\"threadMode\":" + std::to_string(GetParam())), std::string::npos);
}

TEST_P(BothModes, StartScriptErrorNamesItsLineAndCallsOnerror) {
  // The handler is assigned on the first line so that it is in place when the third line throws;
  // the second line only moves the throw down, which makes 3 the expected number.
  const char* loader =
      "morix.onerror = function (m, u, line, column, m2) { alert('ONERROR ' + decodeTemp(line)); };\n"
      "var a = 1;\n"
      "null.boom();\n";
  Engine engine(GetParam(), {}, "main.js", {{"scripts/apploader.js", loader}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("exception info: "); }));
  // Read without a further wait, so the handler's alert has to be queued by the time the report is
  // seen. Comparing the whole list also proves that the handler ran exactly once.
  EXPECT_EQ(engine.alertsWith("ONERROR "), std::vector<std::string>{"3"});
  std::string report = engine.alertsWith("exception info: ")[0];
  EXPECT_NE(report.find("] at line 3"), std::string::npos) << report;
  EXPECT_NE(report.find("TypeError"), std::string::npos) << report;
}

TEST_P(BothModes, MissingStartScriptsAreSkippedAndFramesStillRun) {
  // No game files are given either, so the start URL names a main.js that was never written; the
  // empty alert list below covers that as well.
  Engine engine(GetParam(), {}, "main.js",
                {{"scripts/runtimeInit.js", Engine::kDelete}, {"scripts/apploader.js", Engine::kDelete}});
  EXPECT_TRUE(engine.runUntil([&] { return engine.runtime().frames() >= 10; }));
  EXPECT_TRUE(engine.alerts().empty());
}

TEST_P(BothModes, AlertsOffLogsInstead) {
  // The throw is due at 10 ms and DONE at 50 ms, so once DONE shows up the error has already
  // happened. Without that order the check for no report could pass merely because nothing had
  // been thrown yet. DONE also shows that a plain alert still gets through with the switch off.
  const char* game = "showAlertOnJsException(false);\nsetTimeout(function () { alert('DONE'); }, 50);\n"
                     "setTimeout(function () { throw new Error('quiet'); }, 10);\n";
  Engine engine(GetParam(), {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("DONE"); }));
  EXPECT_FALSE(engine.hasAlert("exception info: "));
}

// A bundled script reaches the parser as written: characters beyond ASCII
// and beyond the basic plane intact, its errors under its own name and
// line; an asset's text ends at its first zero byte.
TEST_P(BothModes, BundledScriptsRunAsWritten) {
  // The bytes are UTF-8: C3 A9 is U+00E9, and F0 9F 98 80 is U+1F600, which a JavaScript string
  // holds as the pair D83D DE00. The throw comes last, so both variables are already set when the
  // script fails.
  const char* bundled = "var accented = 'caf\xC3\xA9 \xF0\x9F\x98\x80';\nvar later = 2;\nnull.boom();\n";
  const char* game =
      "morix.onerror = function (m, u, line) { alert('ONERROR ' + decodeTemp(u) + ':' + decodeTemp(line)); };\n"
      "evalJS(readTextAsset('scripts/bundled.js'), 'scripts/bundled.js');\n"
      "alert('RESULT ' + (accented === 'caf\\u00e9 \\ud83d\\ude00') + ' ' + later + ' ' +\n"
      "      readTextAsset('scripts/cut.txt'));\n";
  // The length 12 counts 4 letters, the zero byte and 7 more letters. Without it the string would
  // be built only up to the zero, and the file would have nothing to cut off.
  Engine engine(GetParam(), {{"main.js", game}}, "main.js",
                {{"scripts/bundled.js", bundled}, {"scripts/cut.txt", std::string("kept\0dropped", 12)}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("RESULT "); }));
  // In order: the accented text matched, the variable set before the throw survived as 2, and the
  // asset ended before its zero byte.
  EXPECT_EQ(engine.alertsWith("RESULT "), std::vector<std::string>{"true 2 kept"});
  EXPECT_EQ(engine.alertsWith("ONERROR "), std::vector<std::string>{"scripts/bundled.js:3"});
}

// The one instantiation of the suite for every file of this program.
INSTANTIATE_TEST_SUITE_P(ThreadModes, BothModes, testing::Values(1, 2));

} // namespace
