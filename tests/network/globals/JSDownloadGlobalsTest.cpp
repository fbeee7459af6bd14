/*
 * Drives the script's download functions against a loopback HTTP server and checks what reaches
 * the script and the disk. A test starts a transfer from script text. The transfer's result is
 * posted to the pumped target, so callbacks run on the test thread while it pumps. Callbacks leave
 * their arguments in script globals, which the test polls and then compares. The count of live
 * download handles shows whether a finished or abandoned download gave up its handle. The download
 * manager outlives a reopened script context, so a transfer can end in a later context than the
 * one that began it.
 */
#include "Curl.h"
#include "JMDownloadMgr.h"
#include "JMEngineEnv.h"
#include "JSDownloadGlobals.h"
#include "LogCapture.h"
#include "PumpedScriptTarget.h"
#include "script/ScriptContext.h"
#include "servers/LoopbackHttpServer.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace zelo::test {
namespace {

namespace fs = std::filesystem;

class JSDownloadGlobalsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    cache = server.scratchDir() + "/cache";
    fs::create_directories(cache);
    setEngineCacheDir(cache);
    JMDownloadMgr::getInstance()->init(3);
    openContext();
  }

  // The manager goes first, so tasks posted up to then can still run while the script context
  // exists. Resetting the script before runPending would leave those tasks without it.
  void TearDown() override {
    JMDownloadMgr::delInstance();
    target->runPending();
    script.reset();
    setEngineCacheDir("");
  }

  // A new script context with the download globals, as a reload makes one.
  void openContext() {
    script.reset();
    script.emplace();
    // Replacing the target discards its queued tasks and its dropping flag, so the new context
    // starts with an empty queue that accepts posts.
    target.emplace();
    registerDownloadGlobals(&*target);
    script->setGlobal("base", server.url(""));
    script->setGlobal("cache", cache);
  }

  // The condition is a script expression, and !! turns its value into a boolean: null gives
  // "false", [0,200] gives "true". Globals named in it must be assigned beforehand, because
  // reading an undeclared name throws; hence the "= null" at the start of the scripts.
  bool pumpUntil(const std::string& condition) {
    return target->pumpUntil([&] { return script->json("return !!(" + condition + ")") == "true"; });
  }

  std::string serverText(const std::string& path) {
    Curl curl;
    CurlRequest request;
    std::string url = server.url(path);
    request.url = url.c_str();
    JMBuffer body;
    curl.transfer(request, body);
    // A std::string may not be built from a null pointer, so a body without a buffer becomes "".
    return std::string(body.chars() ? body.chars() : "", static_cast<size_t>(body.length()));
  }

  LoopbackHttpServer server;
  std::string cache;
  std::optional<ScriptContext> script;
  std::optional<PumpedScriptTarget> target;
};

TEST_F(JSDownloadGlobalsTest, BigFileReportsProgressAndCompletesThenHeadersArrive) {
  server.writeFile("f.bin", std::string(300000, 'f'));
  // Assigning reports and done without var makes them globals that later json calls can read; id
  // stays local to this call.
  EXPECT_EQ(script->json("reports = 0; done = null;"
                         "var id = downloadBigFile(base+'/files/f.bin', cache+'/f.bin',"
                         "  function(t, r, s){ reports++; last = [t, r]; self = this; },"
                         "  function(c, s){ done = [c, s]; }, 0, 0);"
                         "return typeof id == 'number' && id != 0"),
            "true");
  ASSERT_TRUE(pumpUntil("done"));
  EXPECT_EQ(script->json("return done"), "[0,200]");
  EXPECT_EQ(script->json("return reports > 0 && last[0] == 300000 && last[1] == 300000"), "true");
  EXPECT_EQ(fs::file_size(cache + "/f.bin"), 300000u);
  EXPECT_EQ(liveDownloadHandles(), 0);

  script->json("h200 = null; h404 = null;"
               "downloadGetHeader(base+'/files/f.bin', function(){ h200 = Array.from(arguments); }, 0, 0);"
               "downloadGetHeader(base+'/status/404', function(){ h404 = Array.from(arguments); }, 0, 0);");
  ASSERT_TRUE(pumpUntil("h200 && h404"));
  // On success the header callback gets three arguments: code, status and the header text.
  EXPECT_EQ(script->json("return [h200.length, h200[0], h200[1], h200[2].indexOf('Content-Length: 300000') > 0]"),
            "[3,0,200,true]");
  // A 404 is still a completed transfer, so the code stays 0; only two arguments come, without
  // header text.
  EXPECT_EQ(script->json("return h404"), "[0,404]");
  EXPECT_EQ(liveDownloadHandles(), 0);
}

// 64 MiB, aborted halfway by a truthy onProgress, resumed, and whole.
TEST_F(JSDownloadGlobalsTest, AbortedBigFileResumesToTheServersMd5) {
  // 64 << 20 is 67108864, so onProgress first answers true once more than 33554432 bytes have
  // arrived.
  const long long size = 64ll << 20;
  script->setGlobal("blob", "/blob/" + std::to_string(size));
  script->json("first = null;"
               "downloadBigFile(base+blob+'?rate=33554432', cache+'/big.bin',"
               "  function(t, r){ return r > t / 2; }, function(c, s){ first = [c, s]; }, 0, 0);");
  ASSERT_TRUE(pumpUntil("first"));
  // 42 is libcurl's code for a transfer aborted by a callback; the status is that of the answer
  // already under way.
  EXPECT_EQ(script->json("return first"), "[42,200]");
  auto partial = static_cast<long long>(fs::file_size(cache + "/big.bin"));
  EXPECT_GT(partial, size / 2);
  EXPECT_LT(partial, size);

  script->json("second = null; firstReport = null;"
               "downloadBigFile(base+blob, cache+'/big.bin',"
               "  function(t, r){ if (!firstReport) firstReport = [t, r]; },"
               "  function(c, s){ second = [c, s]; }, 0, 0);");
  ASSERT_TRUE(pumpUntil("second"));
  // 206 is Partial Content: the server sent just a range, so the file was continued and not
  // fetched anew.
  EXPECT_EQ(script->json("return second"), "[0,206]");
  // Progress of a resumed download counts the bytes already on disk: the total is the whole size,
  // not the remainder, and the first report is already above the partial size.
  EXPECT_EQ(script->json("return firstReport[0] == " + std::to_string(size) +
                         " && firstReport[1] > " + std::to_string(partial)),
            "true");
  // A resume at a wrong offset could still give plausible codes; comparing checksums catches it.
  EXPECT_EQ(LoopbackHttpServer::md5OfFile(cache + "/big.bin"), serverText("/md5/blob/" + std::to_string(size)));
}

TEST_F(JSDownloadGlobalsTest, ResultsOfAnEarlierContextFreeTheirHandleAndCallNothing) {
  // Completed while the old context's command target dropped every post.
  script->json("downloadBigFile(base+'/blob/20000000?rate=2000000', cache+'/a.bin', 0,"
               "  function(){ throw 'old context called'; }, 0, 0);");
  // Posts must be dropped before the task is stopped, or the completion would be queued and could
  // free the handle through the old target.
  target->dropPosts();
  JMDownloadMgr::getInstance()->stopCurTask();
  JMDownloadMgr::getInstance()->clearAllQueues();
  EXPECT_EQ(liveDownloadHandles(), 1);
  openContext();
  EXPECT_EQ(liveDownloadHandles(), 0);

  // Still running when the new context starts; its result arrives there.
  script->json("downloadBigFile(base+'/never', cache+'/b.bin', 0, function(){ throw 'old context called'; }, 0, 0);");
  openContext();
  EXPECT_EQ(liveDownloadHandles(), 1);
  script->json("called = false; fresh = null;");
  // Ending the unanswered request posts its result to the new target. Pumping then frees the
  // handle, while the callback belonged to the destroyed context and must not run.
  JMDownloadMgr::getInstance()->stopCurTask();
  ASSERT_TRUE(target->pumpUntil([] { return liveDownloadHandles() == 0; }));

  // The new context works as usual.
  server.writeFile("n.txt", "new");
  script->json("downloadGetHeader(base+'/files/n.txt', function(c, s){ fresh = [c, s]; }, 0, 0);");
  ASSERT_TRUE(pumpUntil("fresh"));
  EXPECT_EQ(script->json("return fresh"), "[0,200]");
}

TEST_F(JSDownloadGlobalsTest, LocalPathOutsideTheCacheIsRefused) {
  LogCapture log(2);
  std::string outside = server.scratchDir() + "/outside.bin";
  script->setGlobal("outside", outside);
  server.writeFile("o.bin", "data");
  script->json("refused = null;"
               "downloadBigFile(base+'/files/o.bin', outside, 0, function(c, s){ refused = [c, s]; }, 0, 0);");
  ASSERT_TRUE(pumpUntil("refused"));
  // A refusal arrives through the ordinary completion callback, with status 0 in place of an HTTP
  // status.
  EXPECT_EQ(script->json("return refused"), "[52,0]");
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(log.contains("JSDownloadGlobals::downloadBigFile refused path " + outside));
}

} // namespace
} // namespace zelo::test
