/*
 * Drives the shared download manager against a loopback server and checks which thread runs a
 * request and how it completes when it succeeds, is stopped, is cleared or is cut off by shutdown.
 * start() sets the number of threads, get() queues a request with a callback from the recorder,
 * and the test waits for the recorder's count before it reads results. Download threads call into
 * the fixture's members, so the manager has to be gone before those are destroyed.
 */
#include "CompletionRecorder.h"
#include "DownloadServerFixture.h"
#include "JMDownloadMgr.h"
#include "LogCapture.h"

#include <atomic>
#include <sys/stat.h>

namespace zelo::test {
namespace {

class JMDownloadMgrTest : public DownloadServerFixture {
protected:
  void TearDown() override {
    // Must come first: the base class resets global settings that a running download might still
    // read.
    JMDownloadMgr::delInstance();
    DownloadServerFixture::TearDown();
  }

  JMDownloadMgr* start(int threads) {
    JMDownloadMgr* manager = JMDownloadMgr::getInstance();
    // The manager is one shared instance, so calling start() again within a test restarts it with
    // a new number of threads.
    manager->init(threads);
    return manager;
  }

  void get(JMDownloadMgr* manager, const std::string& path, const std::string& tag, int priority = 0) {
    // The URL text is a temporary that dies with this statement while the download runs later, so
    // the manager needs its own copy before it returns.
    manager->download(server.url(path).c_str(), priority, nullptr, done.fn(tag), 0);
  }

  CompletionRecorder done;
};

TEST_F(JMDownloadMgrTest, PriorityOneAndPostsUseThreadZeroOthersRotate) {
  JMDownloadMgr* manager = start(3);
  get(manager, "/status/200", "d1");
  get(manager, "/status/200", "d2");
  get(manager, "/status/200", "p1", 1);
  get(manager, "/status/200", "d3");
  get(manager, "/status/200", "d4");
  manager->postData(server.url("/echo").c_str(), "x", 1, done.fn("post"));
  ASSERT_TRUE(done.waitFor(6));
  // With three threads, one serves priority 1 and posts, and the other two, A and B, take turns.
  // The turns run d1 on A, d2 on B, p1 using up A's turn, d3 on B and d4 on A.
  auto thread = [&](const char* tag) { return done.get(tag).thread; };
  // A priority-1 download still advances the rotation: d3 lands on d2's thread.
  EXPECT_EQ(thread("d1"), thread("d4"));
  EXPECT_EQ(thread("d2"), thread("d3"));
  EXPECT_EQ(thread("p1"), thread("post"));
  EXPECT_NE(thread("d1"), thread("d2"));
  EXPECT_NE(thread("d1"), thread("p1"));
  EXPECT_NE(thread("d2"), thread("p1"));
  EXPECT_EQ(done.get("d1").httpStatus, 200);
  EXPECT_EQ(done.get("d1").body, "status 200");
  EXPECT_TRUE(done.get("d1").bodyOwned);
  EXPECT_EQ(done.get("d1").serverIp, "127.0.0.1");
  EXPECT_NE(done.get("post").body.find("\"method\": \"POST\""), std::string::npos);
}

TEST_F(JMDownloadMgrTest, OneThreadTakesEverything) {
  JMDownloadMgr* manager = start(1);
  get(manager, "/status/200", "a");
  get(manager, "/status/200", "b", 1);
  get(manager, "/status/200", "c");
  ASSERT_TRUE(done.waitFor(3));
  // With a single thread there is nothing to rotate, so priority 1 shares it with the rest.
  EXPECT_EQ(done.get("a").thread, done.get("b").thread);
  EXPECT_EQ(done.get("a").thread, done.get("c").thread);
}

TEST_F(JMDownloadMgrTest, ErrorStatusAndHeaderOnlyRequests) {
  JMDownloadMgr* manager = start(2);
  get(manager, "/status/404", "missing");
  server.writeFile("h.txt", "0123456789");
  manager->downloadGetHeader(server.url("/files/h.txt").c_str(), done.fn("head"), 0, 0);
  manager->downloadGetHeader(server.url("/status/404").c_str(), done.fn("head404"), 0, 0);
  ASSERT_TRUE(done.waitFor(3));
  CompletionRecord missing = done.get("missing");
  EXPECT_EQ(missing.curlCode, 0);
  EXPECT_EQ(missing.httpStatus, 404);
  EXPECT_EQ(missing.body, "");
  EXPECT_NE(missing.headers.find("X-Test-Status: 404"), std::string::npos);
  CompletionRecord head = done.get("head");
  EXPECT_EQ(head.httpStatus, 200);
  // A header-only request delivers the header text as its body; with an error status the body is
  // empty, as head404 checks below.
  EXPECT_EQ(head.body, head.headers);
  EXPECT_NE(head.body.find("Content-Length: 10\r\n"), std::string::npos);
  EXPECT_EQ(done.get("head404").httpStatus, 404);
  EXPECT_EQ(done.get("head404").body, "");
}

TEST_F(JMDownloadMgrTest, StopCompletesRunningAndQueuedDownloadsWithCode42) {
  JMDownloadMgr* manager = start(2);
  get(manager, "/never", "running", 1);
  get(manager, "/status/200", "queued", 1);
  // Both downloads have priority 1 and so share a thread, where "queued" waits behind a request
  // that gets no answer. The outcome must be the same whether or not the first had started by now.
  manager->stopCurTask();
  EXPECT_EQ(manager->stopCounter(), 0);
  ASSERT_TRUE(done.waitFor(2));
  for (const char* tag : {"running", "queued"}) {
    EXPECT_EQ(done.get(tag).curlCode, 42) << tag;
    EXPECT_EQ(done.get(tag).httpStatus, 0) << tag;
  }
  get(manager, "/status/200", "after", 1);
  // The stop must not stick: the next download on that same thread runs normally.
  ASSERT_TRUE(done.waitFor(3));
  EXPECT_EQ(done.get("after").curlCode, 0);
  EXPECT_EQ(done.get("after").httpStatus, 200);
}

// A download queued after a stop must not revive the ones the stop dropped:
// here it is queued from the aborted transfer's completion, before the
// dropped query behind it has been popped.
TEST_F(JMDownloadMgrTest, ALaterDownloadDoesNotReviveStoppedOnes) {
  // A single thread fixes the order: the endless request, then the dropped one, then the one
  // queued by the callback.
  JMDownloadMgr* manager = start(1);
  std::string after = server.url("/status/200");
  manager->download(server.url("/never").c_str(), 1, nullptr,
                    [&](JMBuffer& data, const std::string& local, const std::string& remote, int code, int status,
                        const std::string& headers) {
                      // This runs on the download thread, inside a completion, so the manager must
                      // not hold a lock here that download() needs. Queuing comes before
                      // recording, so "after" is in the queue by the time "running" is counted.
                      manager->download(after.c_str(), 1, nullptr, done.fn("after"), 0);
                      done.fn("running")(data, local, remote, code, status, headers);
                    },
                    0);
  get(manager, "/status/200", "dropped", 1);
  manager->stopCurTask();
  ASSERT_TRUE(done.waitFor(3));
  EXPECT_EQ(done.get("running").curlCode, 42);
  EXPECT_EQ(done.get("dropped").curlCode, 42);
  EXPECT_EQ(done.get("after").httpStatus, 200);
}

TEST_F(JMDownloadMgrTest, ClearDropsQueuedDownloadsButNotTheRunningOne) {
  JMDownloadMgr* manager = start(1);
  get(manager, "/blob/40000?rate=40000", "running");
  get(manager, "/status/200", "queued1");
  get(manager, "/status/200", "queued2");
  // Gives the thread time to take the first download off the queue; cleared too early, it would be
  // dropped with the others.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  manager->clearAllQueues();
  ASSERT_TRUE(done.waitFor(3));
  EXPECT_EQ(done.get("running").curlCode, 0);
  EXPECT_EQ(done.get("running").body.size(), 40000u);
  for (const char* tag : {"queued1", "queued2"}) {
    EXPECT_EQ(done.get(tag).curlCode, 42) << tag;
    EXPECT_EQ(done.get(tag).httpStatus, 0) << tag;
  }
}

TEST_F(JMDownloadMgrTest, EveryDownloadCompletesOnceEvenWithoutThreadsOrAtShutdown) {
  JMDownloadMgr* idle = start(0);
  get(idle, "/status/200", "nothread");
  // Read without waiting: with no thread to run it, the download has to complete before download()
  // returns.
  EXPECT_EQ(done.get("nothread").curlCode, 42);
  JMDownloadMgr* manager = start(2);
  for (int i = 0; i < 6; ++i) get(manager, "/never", "busy" + std::to_string(i));
  JMDownloadMgr::delInstance();
  // One completion from the manager without threads plus six from the shutdown. There is no wait,
  // so delInstance() must have delivered them all before returning, and a download completed twice
  // would push the count past 7.
  EXPECT_EQ(done.count(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(done.get("busy" + std::to_string(i)).curlCode, 42);
}

TEST_F(JMDownloadMgrTest, BigFileResumesWithProgressAndCompletesEmpty) {
  const size_t size = 2000000;
  server.writeFile("big.bin", pattern(size));
  std::string local = scratch("big.bin");
  writeLocal(local, pattern(size).substr(0, 500000));
  std::atomic<unsigned int> firstReceived{0};
  std::atomic<unsigned int> lastTotal{0};
  JMDownloadMgr* manager = start(3);
  manager->downloadBigFile(server.url("/files/big.bin").c_str(), local.c_str(),
                           [&](unsigned int total, unsigned int received, float) {
                             // The exchange succeeds only while firstReceived is still 0, so it
                             // keeps the first non-zero report. A failed exchange overwrites
                             // "none", hence a fresh one per call. The values are atomic because
                             // this runs on a download thread.
                             unsigned int none = 0;
                             firstReceived.compare_exchange_strong(none, received);
                             lastTotal = total;
                             return 0;
                           },
                           done.fn("big"), 0, 0);
  ASSERT_TRUE(done.waitFor(1));
  EXPECT_EQ(done.get("big").curlCode, 0);
  EXPECT_EQ(done.get("big").httpStatus, 206);
  // The bytes went to the file, so the callback gets an empty body.
  EXPECT_EQ(done.get("big").body, "");
  EXPECT_GT(firstReceived.load(), 500000u);
  EXPECT_EQ(lastTotal.load(), size);
  EXPECT_EQ(readFile(local), pattern(size));
}

TEST_F(JMDownloadMgrTest, ProgressAnswerAbortsAndUnmaskAppliesToBodies) {
  JMDownloadMgr* manager = start(2);
  manager->download(server.url("/blob/5000000?rate=2000000").c_str(), 0,
                    [](unsigned int, unsigned int, float) { return 1; }, done.fn("aborted"), 0);
  server.writeFile("m.bin", "ABCDEFGHIJ");
  // Only the low byte of the key is applied, here 0x20: 'A' is 0x41 and becomes 0x61, and so on
  // for the first 4 bytes, while "EFGHIJ" stays. The suffix matches m.bin despite the different
  // case.
  manager->setDownloadUnmask(".BIN", 0x120, 4);
  get(manager, "/files/m.bin", "masked");
  ASSERT_TRUE(done.waitFor(2));
  EXPECT_EQ(done.get("aborted").curlCode, 42);
  EXPECT_EQ(done.get("masked").body, std::string("\x61\x62\x63\x64") + "EFGHIJ");
}

TEST_F(JMDownloadMgrTest, CookiesTravelBetweenThreadsThroughThePrivateFile) {
  JMDownloadMgr* manager = start(3);
  std::string jar = scratch("127.0.0.1_curlcookie.txt");
  manager->setCookieFile(jar.c_str());
  get(manager, "/cookie/set?team=blue", "set");
  // The second request goes to another thread and reads the jar, so the cookie has to be on disk
  // by the time this completion arrives.
  ASSERT_TRUE(done.waitFor(1));
  get(manager, "/cookie/echo", "echo");
  ASSERT_TRUE(done.waitFor(2));
  EXPECT_NE(done.get("set").thread, done.get("echo").thread);
  EXPECT_EQ(done.get("echo").body, "team=blue");
  struct stat info;
  ASSERT_EQ(stat(jar.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The test server serves absolute-form requests too, so it can stand in
// as the proxy: the echoed request line shows the proxy was used.
TEST_F(JMDownloadMgrTest, ProxyReachesRunningAndNewThreadsAndIsLoggedMasked) {
  LogCapture log;
  JMDownloadMgr* manager = start(2);
  std::string proxy = "user:pw@127.0.0.1:" + std::to_string(server.port());
  setCurlProxy(proxy.c_str());
  // A null proxy leaves the current one in place, as the next check confirms.
  setCurlProxy(nullptr);
  EXPECT_EQ(curlProxy(), proxy);
  EXPECT_TRUE(log.contains("setCurlProxy ***@127.0.0.1:"));
  EXPECT_FALSE(log.contains("user:pw"));
  std::string target = "http://127.0.0.1:" + std::to_string(server.port()) + "/echo";
  manager->download(target.c_str(), 0, nullptr, done.fn("running"), 0);
  ASSERT_TRUE(done.waitFor(1));
  // A client sends the full URL in the request line only when it talks to a proxy; a direct
  // request would show just "/echo".
  EXPECT_NE(done.get("running").body.find("\"path\": \"" + target + "\""), std::string::npos) << done.get("running").body;
  EXPECT_NE(done.get("running").body.find("Proxy-Authorization"), std::string::npos);
  // Replaces the threads. The new ones were not there when setCurlProxy() ran, so they must pick
  // up the stored proxy when they start.
  manager->init(2);
  manager->download(target.c_str(), 0, nullptr, done.fn("restarted"), 0);
  ASSERT_TRUE(done.waitFor(2));
  EXPECT_NE(done.get("restarted").body.find("\"path\": \"" + target + "\""), std::string::npos);
}

TEST_F(JMDownloadMgrTest, EmptyUrlIsLoggedAndDropped) {
  LogCapture log(1);
  JMDownloadMgr* manager = start(1);
  manager->download("", 0, nullptr, done.fn("empty"), 0);
  manager->download(nullptr, 0, nullptr, done.fn("null"), 0);
  EXPECT_TRUE(log.contains("Error! downloadMgr::download url len=0"));
  // Shutdown completes whatever is still queued, so a count of 0 afterwards means neither request
  // was queued. A caller that passes an empty or null URL gets no callback at all.
  JMDownloadMgr::delInstance();
  EXPECT_EQ(done.count(), 0);
}

} // namespace
} // namespace zelo::test
