// The download members of "morixConfig", run by real scripts, reach the
// download layer's settings, URL rules and transfers once the download
// manager has started; before that they change nothing.
#include "../download/CompletionRecorder.h"
#include "../download/DownloadServerFixture.h"
#include "JMDownloadConfigHooks.h"
#include "JMDownloadMgr.h"
#include "JMDownloadSettings.h"
#include "JSMorixConfig.h"
#include "LogCapture.h"
#include "script/ScriptContext.h"

#include <optional>
#include <string>

namespace zelo::test {
namespace {

class DownloadConfigTest : public DownloadServerFixture {
protected:
  // One context for the suite: the script object is a process-wide
  // singleton that a context keeps once it has wrapped it.
  static void SetUpTestSuite() {
    script.emplace();
    JSMorixConfig::defineJSClass();
  }
  static void TearDownTestSuite() { script.reset(); }

  void TearDown() override {
    JMDownloadMgr::delInstance();
    DownloadServerFixture::TearDown();
  }

  void run(const std::string& code) { ASSERT_EQ(script->json(code + "; return 'ran';"), "\"ran\""); }

  // The body downloaded from url, or "failed <code> <status>".
  std::string fetch(const std::string& url) {
    CompletionRecorder recorder;
    JMDownloadMgr::getInstance()->download(url.c_str(), 1, nullptr, recorder.fn("get"), 0);
    if (!recorder.waitFor(1)) return "hung";
    CompletionRecord record = recorder.get("get");
    if (record.curlCode != 0 || record.httpStatus != 200)
      return "failed " + std::to_string(record.curlCode) + " " + std::to_string(record.httpStatus);
    return record.body;
  }

  static inline std::optional<ScriptContext> script;
};

int linesWith(const LogCapture& log, const std::string& text) {
  int count = 0;
  for (const auto& line : log.lines()) count += line.find(text) != std::string::npos;
  return count;
}

constexpr const char* kEveryDownloadMember = R"JS(
morixConfig.setDownloadTryNum(70000, -3);
morixConfig.setDownloadNoResponseTimeout(2500);
morixConfig.setDownloadConnTimeout(7);
morixConfig.setDownloadOptTimeout(9);
morixConfig.enableEncodeURI(false);
morixConfig.setDownloadPathReplace('old', 'new');
morixConfig.setDownloadTail(2, 'ver=7');
morixConfig.setDownloadUnmask('.bin', 0x1FF, 2);
morixConfig.setCurlProxy('http://user:secret@127.0.0.1:9');
morixConfig.setDownloadReplaceExt('png', 'jpg');
morixConfig.setDownloadIgnoreCRLR(true)
)JS";

TEST_F(DownloadConfigTest, ScriptSettingsReachTheStartedDownloadLayer) {
  JMDownloadMgr::getInstance()->init(1);
  LogCapture log;
  run(kEveryDownloadMember);
  JMDownloadMgr* manager = JMDownloadMgr::getInstance();
  EXPECT_EQ(manager->tryNum1(), 4464);
  EXPECT_EQ(manager->tryNum2(), -3);
  EXPECT_EQ(noResponseTimeout.load(), 2500);
  EXPECT_EQ(defaultConnTimeout.load(), 7);
  EXPECT_EQ(defaultOptTimeout.load(), 9);
  EXPECT_FALSE(encodeUriEnabled.load());
  EXPECT_EQ(manager->makeFinalUrl("http://h/old/a.png"), "http://h/new/a.png?ver=7");
  unsigned char bytes[3] = {1, 2, 3};
  manager->unmaskData("http://h/a.bin", bytes, 3);
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFD);
  EXPECT_EQ(bytes[2], 3);

  EXPECT_EQ(curlProxy(), "http://user:secret@127.0.0.1:9");
  EXPECT_EQ(JMScriptSettings::curlProxy(), "http://user:secret@127.0.0.1:9");
  EXPECT_EQ(linesWith(log, "setCurlProxy"), 1);
  EXPECT_FALSE(log.contains("secret"));

  run("morixConfig.setCurlProxy(null); morixConfig.setCurlProxy(undefined); morixConfig.resetDownloadUnmask()");
  EXPECT_EQ(curlProxy(), "http://user:secret@127.0.0.1:9");
  EXPECT_EQ(linesWith(log, "setCurlProxy"), 1);
  bytes[0] = 1;
  manager->unmaskData("http://h/a.bin", bytes, 1);
  EXPECT_EQ(bytes[0], 1);
}

TEST_F(DownloadConfigTest, WithoutADownloadLayerTheMembersChangeNothing) {
  JMDownloadConfigHooks::install({});
  run(kEveryDownloadMember);
  JMDownloadMgr* manager = JMDownloadMgr::getInstance();
  EXPECT_EQ(manager->tryNum1(), 40);
  EXPECT_EQ(manager->tryNum2(), 80);
  EXPECT_EQ(noResponseTimeout.load(), 15000);
  EXPECT_EQ(defaultConnTimeout.load(), 0);
  EXPECT_EQ(defaultOptTimeout.load(), 0);
  EXPECT_TRUE(encodeUriEnabled.load());
  EXPECT_EQ(manager->makeFinalUrl("http://h/old/a.png"), "http://h/old/a.png");
  EXPECT_EQ(curlProxy(), "");
  // The script object's own copy is kept either way.
  EXPECT_EQ(JMScriptSettings::curlProxy(), "http://user:secret@127.0.0.1:9");
}

TEST_F(DownloadConfigTest, TransfersTakeThePathReplacementTailAndUnmask) {
  std::string bytes = pattern(4096);
  server.writeFile("data.bin", bytes);
  JMDownloadMgr::getInstance()->init(2);
  run("morixConfig.setDownloadPathReplace('old', 'files');"
      "morixConfig.setDownloadTail(2, 'ver=7');"
      "morixConfig.setDownloadUnmask('.BIN', 0x3A5, 4)");

  std::string masked = bytes;
  for (int i = 0; i < 4; ++i) masked[i] = static_cast<char>(masked[i] ^ 0xA5);
  EXPECT_TRUE(fetch(server.url("/old/data.bin")) == masked);
  EXPECT_NE(fetch(server.url("/echo")).find("\"path\": \"/echo?ver=7\""), std::string::npos);

  run("morixConfig.resetDownloadUnmask(); morixConfig.setDownloadTail(0, null)");
  EXPECT_TRUE(fetch(server.url("/old/data.bin")) == bytes);
  EXPECT_NE(fetch(server.url("/echo")).find("\"path\": \"/echo\""), std::string::npos);
}

} // namespace
} // namespace zelo::test
