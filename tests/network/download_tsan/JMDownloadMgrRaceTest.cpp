// Downloads, stops, discards and restarts from several threads at once:
// every queued download completes exactly once and nothing races. Built a
// second time under ThreadSanitizer.
#include "JMDownloadMgr.h"
#include "JMLog.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace zelo::test {
namespace {

TEST(JMDownloadMgrRaceTest, ConcurrentRequestsStopsAndClearsCompleteEveryDownloadOnce) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("small.bin", std::string(4096, 's'));
  // Written before the download threads start and again only after delInstance(), so that no
  // download thread reads it during a write.
  logLevel = 1;
  JMDownloadMgr* manager = JMDownloadMgr::getInstance();
  manager->init(3);
  constexpr int kRequesters = 4;
  constexpr int kEach = 40;
  std::mutex mutex;
  std::vector<int> completions(kRequesters * kEach, 0);
  std::atomic<int> total{0};
  std::string urls[] = {server.url("/files/small.bin"), server.url("/status/404"),
                        server.url("/blob/200000?rate=400000")};

  std::vector<std::thread> requesters;
  for (int r = 0; r < kRequesters; ++r)
    requesters.emplace_back([&, r] {
      for (int i = 0; i < kEach; ++i) {
        // Gives each download its own counter: requester 2 with i = 5 uses slot 85 of 160.
        int slot = r * kEach + i;
        // Runs on whichever thread completes the download, hence the lock. The slot is copied
        // because the loop moves on, while the referenced locals live past delInstance().
        auto done = [&, slot](JMBuffer&, const std::string&, const std::string&, int, int, const std::string&) {
          std::lock_guard<std::mutex> lock(mutex);
          ++completions[static_cast<size_t>(slot)];
          ++total;
        };
        const std::string& url = urls[slot % 3];
        // Of each 40 requests 8 are posts, and 4 of the others (i = 7, 14, 21 and 28) have
        // priority 1.
        if (i % 5 == 0) manager->postData(url.c_str(), "p", 1, done);
        else manager->download(url.c_str(), i % 7 == 0 ? 1 : 0, nullptr, done, 0);
      }
    });
  // Three rounds that overlap with the requesters. Stopped or cleared downloads still have to
  // complete, so the counters ignore the result codes.
  std::thread stopper([&] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      manager->stopCurTask();
      manager->clearAllQueues();
      manager->setCookieFile((server.scratchDir() + "/jar.txt").c_str());
    }
  });
  for (auto& requester : requesters) requester.join();
  stopper.join();

  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A hang guard only: on a timeout the test goes on to the shutdown and the check.
  while (total.load() < kRequesters * kEach && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  JMDownloadMgr::delInstance();
  logLevel = 3;
  std::lock_guard<std::mutex> lock(mutex);
  // A 0 is a lost completion, a 2 a doubled one; the total alone could hide one of each.
  for (size_t i = 0; i < completions.size(); ++i) EXPECT_EQ(completions[i], 1) << "download " << i;
}

} // namespace
} // namespace zelo::test
