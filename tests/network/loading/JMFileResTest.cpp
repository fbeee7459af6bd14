// File resources below the script: load states, downloads into the app
// cache, and the lifetimes that a reload and a replaced cache put at risk.
#include "../globals/PumpedScriptTarget.h"
#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMDownloadMgr.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMServerFileCache.h"
#include "ScratchDir.h"
#include "ServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

// Writes each outcome down as a line of text, in the order of arrival. The listeners hold a
// pointer to the recorder, so a resource that may still answer has to be cleared before its
// recorder goes out of scope.
class Recorder {
public:
  void listen(JMFileRes* res) {
    res->addOnReady([this](JMResStateDispatcher* d) {
      auto* r = static_cast<JMFileRes*>(d);
      // Built from pointer and length, so zero bytes survive and an empty file gives "ready " with
      // nothing after it.
      events.push_back("ready " + std::string(reinterpret_cast<const char*>(r->data()), r->length()));
    });
    res->addOnError([this](JMResStateDispatcher* d, int code) {
      // The load's error code comes first, then the HTTP status: a 404 reads "error 0 404".
      events.push_back("error " + std::to_string(code) + " " +
                       std::to_string(static_cast<JMFileRes*>(d)->httpStatus()));
    });
  }
  std::vector<std::string> events;
};

TEST(JMResStateDispatcher, ListenersRunOnceForTheOutcomeTheyWaitFor) {
  JMResStateDispatcher d;
  std::vector<std::string> seen;
  d.addOnReady([&](JMResStateDispatcher* self) {
    seen.push_back("ready1");
    // Registered during the dispatch: runs at once, the state being 1.
    self->addOnReady([&](JMResStateDispatcher*) { seen.push_back("nested"); });
  });
  // Stays registered through the ready outcome and the later kError, which must not wake it: the
  // first outcome settles the matter.
  d.addOnError([&](JMResStateDispatcher*, int) { seen.push_back("error-never"); });
  d.setState(JMResStateDispatcher::kDataReady);
  d.setState(JMResStateDispatcher::kDone);
  d.setState(JMResStateDispatcher::kError);
  EXPECT_EQ(seen, (std::vector<std::string>{"ready1", "nested"}));

  JMResStateDispatcher failing;
  failing.addOnReady([&](JMResStateDispatcher*) { seen.push_back("ready-never"); });
  failing.addOnError([&](JMResStateDispatcher*, int code) { seen.push_back("error " + std::to_string(code)); });
  failing.setState(JMResStateDispatcher::kError);
  failing.setState(JMResStateDispatcher::kDataReady);
  EXPECT_EQ(seen.back(), "error 0");
  // Three in all: ready1 and nested from the first dispatcher, "error 0" from this one.
  EXPECT_EQ(seen.size(), 3u);
}

// Each test gets its own server, cache directory and download manager. Completions reach the test
// only when it pumps target, so between pumps it can clear, replace or give up things at a chosen
// moment.
class FileResTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server->running());
    downloads = JMDownloadMgr::getInstance();
    downloads->init(3);
    manager = std::make_unique<JMFileResManager>(downloads, &target);
    manager->setUrlIgnoreCase(false);
  }
  void TearDown() override {
    // The order matters. Completions already queued run while the manager still exists, then the
    // manager goes, then whatever its end has queued runs. The download manager is deleted last
    // because the file manager was built on a plain pointer to it.
    downloads->stopCurTask();
    target.runPending();
    manager.reset();
    target.runPending();
    JMDownloadMgr::delInstance();
  }

  // Caches opened here share one root directory and differ by the app address they are switched
  // to. The result is shared because the manager takes a reference too.
  std::shared_ptr<JMServerFileCache> openCache(const std::string& appPath) {
    auto cache = std::make_shared<JMServerFileCache>();
    cache->setCachePath(cacheRoot.path().c_str());
    cache->switchToApp(server->url(appPath).c_str());
    return cache;
  }

  // Held by pointer so that a test can shut the server down halfway; addresses needed after that
  // must be built before.
  std::unique_ptr<LoopbackHttpServer> server = std::make_unique<LoopbackHttpServer>();
  ScratchDir cacheRoot;
  PumpedScriptTarget target;
  JMDownloadMgr* downloads = nullptr;
  std::unique_ptr<JMFileResManager> manager;
};

TEST_F(FileResTest, ADownloadListedInTheTableIsStoredAndLaterServedFromTheCache) {
  server->writeFile("app/a.txt", "alpha");
  server->writeFile("app/plain.txt", "not listed");
  auto cache = openCache("/files/app/");
  char table[64];
  // A table entry is two hex numbers: the CRC of the path below the app's directory, with its
  // leading slash, and the checksum of the content. Each has at most 8 digits, so 64 characters
  // are ample.
  snprintf(table, sizeof table, "%x %x", crc32String("/a.txt"), calcChecksum("alpha", 5));
  cache->setFileTable(table);
  manager->setCurrentCache(cache);

  Recorder first;
  JMFileRes* res = manager->getRes(server->url("/files/app/a.txt").c_str(), 0, 0);
  first.listen(res);
  JMFileRes* plain = manager->getRes(server->url("/files/app/plain.txt").c_str(), 0, 0);
  first.listen(plain);
  ASSERT_TRUE(target.pumpUntil([&] { return first.events.size() == 2; }));
  EXPECT_FALSE(res->downloading());
  // Asking again for a loaded address hands back the same object.
  EXPECT_EQ(manager->getRes(server->url("/files/app/a.txt").c_str(), 0, 0), res);

  // The server goes: the listed file comes from the cache, the unlisted one
  // (no checksum, not an image, no stored extension) was never kept.
  std::string url = server->url("/files/app/a.txt");
  std::string plainUrl = server->url("/files/app/plain.txt");
  server.reset();
  // Without this the manager would answer with the resources it already holds, and the cache would
  // not be tried.
  manager->clear();
  Recorder second;
  second.listen(manager->getRes(url.c_str(), 0, 0));
  second.listen(manager->getRes(plainUrl.c_str(), 0, 0));
  ASSERT_TRUE(target.pumpUntil([&] { return second.events.size() == 2; }));
  EXPECT_EQ(second.events[0], "ready alpha");
  // The first 8 characters end after the error code, so the HTTP status is left open.
  EXPECT_EQ(second.events[1].substr(0, 8), "error 7 ");
}

// A success without a body is an empty file, delivered as a browser serves it.
TEST_F(FileResTest, AnEmptyAnswerIsAnEmptyFileAndAMissingFileEndsWithItsStatus) {
  server->writeFile("empty.txt", "");
  Recorder recorder;
  recorder.listen(manager->getRes(server->url("/files/empty.txt").c_str(), 0, 0));
  recorder.listen(manager->getRes(server->url("/files/none.txt").c_str(), 0, 0));
  recorder.listen(manager->getRes("file:///nonexistent/dir/x.txt", 0, 0));
  ASSERT_TRUE(target.pumpUntil([&] { return recorder.events.size() == 3; }));
  // The three answers may come in any order; sorting makes the comparison independent of it.
  std::sort(recorder.events.begin(), recorder.events.end());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"error 0 404", "error 1 0", "ready "}));
}

TEST_F(FileResTest, ClearWhileDownloadsRunMakesTheirCompletionsDoNothing) {
  Recorder recorder;
  // The differing n gives six addresses and so six resources; one shared address would give a
  // single one.
  for (int i = 0; i < 6; ++i)
    recorder.listen(manager->getRes(server->url("/stall/100?n=" + std::to_string(i)).c_str(), 0, 0));
  recorder.listen(manager->getRes(server->url("/blob/5000").c_str(), 0, 0));
  manager->clear();
  downloads->stopCurTask();
  // Several rounds, so that completions still on their way after the stop also get their chance to
  // be heard wrongly.
  for (int i = 0; i < 20; ++i) target.runPending();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(manager->resourceCount(), 0u);
}

TEST_F(FileResTest, AReplacedCacheLivesUntilTheCompletionsStoringIntoItEnd) {
  std::string table;
  for (int i = 0; i < 12; ++i) {
    std::string name = "f" + std::to_string(i) + ".bin";
    // Lengths run from 20000 to 20011, so no two files have the same content.
    std::string bytes = binaryFixture(20000 + i);
    server->writeFile("app/" + name, bytes);
    char line[64];
    snprintf(line, sizeof line, "%x %x\n", crc32String(("/" + name).c_str()),
             calcChecksum(bytes.data(), bytes.size()));
    table += line;
  }
  auto first = openCache("/files/app/");
  first->setFileTable(table.c_str());
  // Noted now, since the pointer is dropped before the stored files are counted.
  std::string firstApp = first->getAppPath();
  manager->setCurrentCache(first);
  Recorder recorder;
  for (int i = 0; i < 12; ++i)
    recorder.listen(manager->getRes(server->url("/files/app/f" + std::to_string(i) + ".bin").c_str(), 0, 0));
  // A second "AppCache": the first cache is no longer anyone's but the
  // completions'.
  manager->setCurrentCache(openCache("/files/other/"));
  first.reset();
  ASSERT_TRUE(target.pumpUntil([&] { return recorder.events.size() == 12; }));
  size_t stored = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(firstApp + "/files"))
    stored += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(stored, 12u);
}

// A download every listener gave up stops: its transfer ends without an
// answer to anyone, while one another listener still waits for goes on; a
// listener that comes as a given-up download ends gets one of its own.
TEST_F(FileResTest, ADownloadEveryListenerGaveUpStopsAndALaterListenerGetsItsOwn) {
  std::vector<std::string> heard;
  // Listens like Recorder but returns the ticket that giveUp needs. The name is copied into the
  // listeners because they outlive this call.
  auto ticketFor = [&](JMFileRes* res, const std::string& name) {
    return res->listen([&heard, name](JMResStateDispatcher* d) {
      heard.push_back(name + " ready " + std::to_string(static_cast<JMFileRes*>(d)->length()));
    }, [&heard, name](JMResStateDispatcher*, int code) { heard.push_back(name + " error " + std::to_string(code)); });
  };
  JMFileRes* given = manager->getRes(server->url("/stall/100?n=given").c_str(), 0, 0);
  uint64_t first = ticketFor(given, "given");
  uint64_t second = ticketFor(given, "given");
  // This one has two listeners: the recorder, which has no ticket to give up, and the ticket
  // below. Giving up the ticket must therefore leave the transfer running.
  JMFileRes* shared = manager->getRes(server->url("/stall/100?n=shared").c_str(), 0, 0);
  Recorder other;
  other.listen(shared);
  uint64_t sharedTicket = ticketFor(shared, "shared");
  JMFileRes* paced = manager->getRes(server->url("/blob/3000?rate=6000").c_str(), 0, 0);
  uint64_t replaced = ticketFor(paced, "replaced");

  given->giveUp(first);
  shared->giveUp(sharedTicket);
  // One of two tickets is back, so the transfer still has someone waiting.
  EXPECT_TRUE(given->downloading());
  given->giveUp(second);
  // The only listener leaves and another joins at once, before anything is pumped, so the newcomer
  // meets a download that is just being ended.
  paced->giveUp(replaced);
  ticketFor(paced, "later");
  ASSERT_TRUE(target.pumpUntil([&] { return !given->downloading() && !heard.empty(); }));
  EXPECT_TRUE(shared->downloading());
  // Just one line: the newcomer got all 3000 bytes, and the tickets given up heard neither success
  // nor error.
  EXPECT_EQ(heard, (std::vector<std::string>{"later ready 3000"}));
  EXPECT_TRUE(other.events.empty());
  // The listeners go with this test: their resources first.
  manager->clear();
}

// The translate function is script code; it may ask for resources itself.
const char* translateByAskingAgain(void* user, const char* url) {
  auto* manager = static_cast<JMFileResManager*>(user);
  // The test for "inner" ends the recursion: x.txt asks for x.txt-inner, whose own translation
  // asks for nothing more.
  if (std::string(url).find("inner") == std::string::npos)
    manager->getRes((std::string(url) + "-inner").c_str(), 0, 0);
  return nullptr;
}

TEST_F(FileResTest, TheTranslateFunctionMayAskForAnotherResource) {
  auto cache = openCache("/files/app/");
  cache->setTranslateCallback(&translateByAskingAgain, manager.get());
  manager->setCurrentCache(cache);
  manager->getRes(server->url("/files/app/x.txt").c_str(), 0, 0);
  // One call leaves two resources, the inner one added while the outer getRes was still running.
  EXPECT_EQ(manager->resourceCount(), 2u);
  // The callback carries a plain pointer to the manager, so it is taken out before TearDown
  // destroys that manager.
  cache->setTranslateCallback(nullptr, nullptr);
}

} // namespace
} // namespace zelo::test
