// File resources loading 500 files of 16 KiB: cold (downloaded over the
// loopback server, checked and stored into a fresh app cache) against
// libcurl called directly on as many transfer threads, and warm (from the
// app cache) against plain reads of the same files. The bench thread plays
// the script thread: it pumps the posted completions.
#include "BenchWorkCheck.h"
#include "IMorixThreadCmdMgr.h"
#include "JMCacheChecksum.h"
#include "JMDownloadMgr.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMLog.h"
#include "JMServerFileCache.h"
#include "PumpedTarget.h"
#include "servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::bench::PumpedTarget;
using zelo::test::LoopbackHttpServer;

// Times four ways of getting the same 500 payloads and checks that the bytes of the last pass add
// up. One fixture writes the files, serves them and builds their checksum table; it is made on
// first use, before the timed loop. The two file resource cases share loadAll, which asks for
// every URL and then pumps posted tasks until each resource has answered. The download manager is
// initialised before a resource manager is built on it, and deleted only after that manager was
// cleared.
constexpr int kFiles = 500;
constexpr size_t kFileSize = 16 * 1024;
// 500 * 16384 = 8192000 bytes, so a complete pass shows as 7.8125 in the MiB counter.
constexpr double kServedBytes = static_cast<double>(kFiles) * kFileSize;

void checkFileResBytes(benchmark::State& state, double bytes) {
  zelo::bench::checkBenchWork(state, "bytes loaded", bytes, kServedBytes);
}

struct Served {
  LoopbackHttpServer server;
  std::vector<std::string> urls;
  std::vector<std::string> localFiles;
  std::string table;

  Served() {
    logLevel = 2;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, static_cast<char>('a' + i % 26));
      // Keeps all payloads distinct: files 0 and 256 both start with byte 0, but are filled with
      // 'a' and 'w' (256 % 26 = 22).
      bytes[0] = static_cast<char>(i);
      std::string name = "f" + std::to_string(i) + ".bin";
      server.writeFile("app/" + name, bytes);
      urls.push_back(server.url("/files/app/" + name));
      localFiles.push_back(server.wwwDir() + "/app/" + name);
      char line[64];
      // A line pairs the hash of the path below the app URL, leading slash included ("/f0.bin"),
      // with the checksum of the content, both in hex.
      snprintf(line, sizeof line, "%x %x\n", crc32String(("/" + name).c_str()),
               calcChecksum(bytes.data(), bytes.size()));
      table += line;
    }
  }
};

Served& served() {
  // Static, so that repeated runs of a case, and the other cases, reuse one server and one set of
  // files.
  static Served instance;
  return instance;
}

std::shared_ptr<JMServerFileCache> openCache(const std::string& root) {
  auto cache = std::make_shared<JMServerFileCache>();
  cache->setCachePath(root.c_str());
  cache->switchToApp(served().server.url("/files/app/").c_str());
  cache->setFileTable(served().table.c_str());
  return cache;
}

// Loads every file through a fresh set of resources; answers the bytes.
long loadAll(JMFileResManager& manager, PumpedTarget& target) {
  manager.clear();
  // The callbacks hold references to these locals, so the function must not return before every
  // resource has answered.
  int left = kFiles;
  long bytes = 0;
  for (const std::string& url : served().urls) {
    JMFileRes* res = manager.getRes(url.c_str(), 0, 0);
    res->addOnReady([&](JMResStateDispatcher* d) {
      bytes += static_cast<JMFileRes*>(d)->length();
      --left;
    });
    // An error counts as an answer but adds no bytes: the wait still ends, and the byte check sees
    // the shortfall.
    res->addOnError([&](JMResStateDispatcher*, int) { --left; });
  }
  // There is no time limit here; a resource that calls neither callback keeps the loop running
  // forever.
  target.pumpUntil([&] { return left == 0; });
  return bytes;
}

void BM_FileResCold(benchmark::State& state) {
  Served& s = served();
  JMDownloadMgr* downloads = JMDownloadMgr::getInstance();
  downloads->init(3);
  PumpedTarget target;
  JMFileResManager manager(downloads, &target);
  std::string root = s.server.scratchDir() + "/cold";
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the directory and opening a new cache on it is set-up, kept off the clock; without
    // it the second iteration would find the files of the first.
    std::filesystem::remove_all(root);
    manager.setCurrentCache(openCache(root));
    state.ResumeTiming();
    bytes = loadAll(manager, target);
  }
  // Drops the resources while the download manager they were loaded through still exists.
  manager.clear();
  JMDownloadMgr::delInstance();
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
  checkFileResBytes(state, static_cast<double>(bytes));
}

// libcurl write callback: returning anything other than the size it was handed would make libcurl
// abort the transfer.
size_t keepInMemory(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_DirectCurlCold(benchmark::State& state) {
  Served& s = served();
  std::atomic<long> bytes{0};
  for (auto _ : state) {
    bytes = 0;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
      workers.emplace_back([&] {
        CURL* handle = curl_easy_init();
        std::string body;
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepInMemory);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        // The shared counter gives each index to one thread; a thread ends when it draws 500 or
        // more. Its handle is kept between files, so libcurl can reuse the connection.
        for (int i; (i = next.fetch_add(1)) < kFiles;) {
          body.clear();
          curl_easy_setopt(handle, CURLOPT_URL, s.urls[static_cast<size_t>(i)].c_str());
          curl_easy_perform(handle);
          bytes += static_cast<long>(body.size());
        }
        curl_easy_cleanup(handle);
      });
    // The workers use next and bytes by reference, so they must end before the iteration does.
    for (auto& worker : workers) worker.join();
  }
  state.counters["MiB"] = static_cast<double>(bytes.load()) / (1 << 20);
  checkFileResBytes(state, static_cast<double>(bytes.load()));
}

void BM_FileResWarm(benchmark::State& state) {
  Served& s = served();
  JMDownloadMgr* downloads = JMDownloadMgr::getInstance();
  downloads->init(3);
  PumpedTarget target;
  JMFileResManager manager(downloads, &target);
  std::string root = s.server.scratchDir() + "/warm";
  manager.setCurrentCache(openCache(root));
  // Untimed first pass that fills the cache; the timed passes clear the manager but keep this
  // cache.
  loadAll(manager, target);
  long bytes = 0;
  for (auto _ : state) bytes = loadAll(manager, target);
  manager.clear();
  JMDownloadMgr::delInstance();
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
  checkFileResBytes(state, static_cast<double>(bytes));
}

void BM_PlainFileReads(benchmark::State& state) {
  Served& s = served();
  long bytes = 0;
  // One byte larger than a file, so a single fread reaches the end of it, and a file that is too
  // long would show in the total.
  std::vector<char> block(kFileSize + 1);
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& path : s.localFiles) {
      FILE* in = std::fopen(path.c_str(), "rb");
      bytes += static_cast<long>(std::fread(block.data(), 1, block.size(), in));
      std::fclose(in);
    }
  }
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
  checkFileResBytes(state, static_cast<double>(bytes));
}

} // namespace

// Wall time, because the transfers run on other threads and would be missing from the bench
// thread's CPU time.
BENCHMARK(BM_FileResCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectCurlCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileResWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileReads)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
