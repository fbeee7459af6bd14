// Download manager against libcurl called directly, both over the loopback
// test server: 2,000 files of 32 KiB into memory and one 512 MiB file to
// disk. The baseline runs the same number of transfer threads, each reusing
// one easy handle. The manager's ordinary downloads rotate over threads
// 1..N-1 (thread 0 is kept for priority-1 work and POSTs), so a manager of
// N threads is compared with a baseline of N-1.
#include "BenchWorkCheck.h"
#include "JMDownloadMgr.h"
#include "JMLog.h"
#include "servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::JMBuffer;
using zelo::JMDownloadMgr;
using zelo::test::LoopbackHttpServer;

// Each benchmark fetches from the one server that served() holds, then compares the bytes that
// arrived with the size the server was given. The manager benchmarks hand out work with callbacks
// and block on a Countdown until the last one has run. The direct benchmarks block in the curl
// call itself or in joining their workers. Setup, init() and delInstance() stand outside the timed
// loops, so an iteration covers the transfers and their bookkeeping.
constexpr int kSmallFiles = 2000;
constexpr size_t kSmallSize = 32 * 1024;
constexpr size_t kBigSize = 512u * 1024 * 1024;
constexpr double kSmallBytes = static_cast<double>(kSmallFiles) * kSmallSize;

// The byte total runs over the whole benchmark, so it is divided back to one iteration: three
// iterations of 2,000 files give 196,608,000 bytes, and a third of that is the expected
// 65,536,000.
void checkDownloadedSmallFiles(benchmark::State& state, long bytes) {
  double perIteration = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  zelo::bench::checkBenchWork(state, "bytes downloaded", perIteration, kSmallBytes);
}

// A missing or unreadable file is counted as 0 bytes instead of throwing. Each iteration removes
// the file before fetching it, so the size found here belongs to the last iteration.
void checkDownloadedBigFile(benchmark::State& state, const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  zelo::bench::checkBenchWork(state, "bytes downloaded", error ? 0 : static_cast<double>(size),
                              static_cast<double>(kBigSize));
}

// The server is declared first, so it exists before the constructor body writes files through it
// and is destroyed after the strings.
struct Served {
  LoopbackHttpServer server;
  std::vector<std::string> smallUrls;
  std::string bigUrl;
  std::string bigLocal;

  Served() {
    // Per-download information lines would measure the terminal.
    zelo::logLevel = 2;
    std::string block(kSmallSize, 'x');
    for (int i = 0; i < kSmallFiles; ++i) {
      std::string name = "small/" + std::to_string(i) + ".bin";
      server.writeFile(name, block);
      smallUrls.push_back(server.url("/files/" + name));
    }
    std::string big = server.wwwDir() + "/big.bin";
    FILE* out = std::fopen(big.c_str(), "wb");
    std::string chunk(1 << 20, 'b');
    // The size must stay a multiple of the 1 MiB chunk. Here 512 writes land exactly on kBigSize;
    // any remainder would be rounded up to a whole chunk and the size check would no longer match.
    for (size_t done = 0; done < kBigSize; done += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fclose(out);
    bigUrl = server.url("/files/big.bin");
    // The local copy has the same file name as the served one, so the two directories must differ;
    // otherwise removing the copy would delete the source.
    bigLocal = server.scratchDir() + "/big.bin";
  }
};

// Built on the first call and shared by the four benchmarks, so the files are written once per
// process. The benchmarks call it ahead of their timed loops.
Served& served() {
  static Served instance;
  return instance;
}

// A one-shot latch: it has no reset, so each iteration makes its own. It expects exactly as many
// done() calls as the count it was given.
class Countdown {
public:
  explicit Countdown(int count) : m_left(count) {}
  void done() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The notification is sent with the mutex held because the Countdown lives on the waiter's
    // stack: wait() cannot return, and the condition variable cannot be destroyed, until this lock
    // is released.
    if (--m_left == 0) m_zero.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers both spurious wakeups and the case where the last done() came before
    // the wait began.
    m_zero.wait(lock, [&] { return m_left == 0; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_zero;
  int m_left;
};

// libcurl takes any return value other than the number of bytes offered as a failed write and ends
// the transfer.
size_t keepInMemory(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

size_t keepInFile(char* data, size_t size, size_t count, void* out) {
  // fwrite() answers in items, while libcurl expects bytes, hence the multiplication.
  return std::fwrite(data, size, count, static_cast<FILE*>(out)) * size;
}

void BM_ManagerSmallFiles(benchmark::State& state) {
  Served& s = served();
  JMDownloadMgr* manager = JMDownloadMgr::getInstance();
  manager->init(static_cast<int>(state.range(0)));
  std::atomic<long> bytes{0};
  for (auto _ : state) {
    // The callbacks hold this by reference, so the iteration must not end before wait() has seen
    // the last of them.
    Countdown left(kSmallFiles);
    for (const std::string& url : s.smallUrls)
      manager->download(url.c_str(), 0, nullptr,
                        [&](JMBuffer& data, const std::string&, const std::string&, int, int, const std::string&) {
                          // The bytes are added before done(), so the total is complete once
                          // wait() returns.
                          bytes += data.length();
                          left.done();
                        },
                        0);
    left.wait();
  }
  JMDownloadMgr::delInstance();
  state.counters["MiB"] = static_cast<double>(bytes.load()) / state.iterations() / (1 << 20);
  checkDownloadedSmallFiles(state, bytes.load());
}

void BM_DirectCurlSmallFiles(benchmark::State& state) {
  Served& s = served();
  int threads = static_cast<int>(state.range(0));
  std::atomic<long> bytes{0};
  for (auto _ : state) {
    // Workers share this index, and fetch_add() gives each file to exactly one of them. Each
    // worker stops at its first index of 2,000 or more, so with three workers it ends at 2,003.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        CURL* handle = curl_easy_init();
        std::string body;
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepInMemory);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        for (int i; (i = next.fetch_add(1)) < kSmallFiles;) {
          // Without this the string would keep growing, and earlier files would be counted again.
          body.clear();
          curl_easy_setopt(handle, CURLOPT_URL, s.smallUrls[static_cast<size_t>(i)].c_str());
          curl_easy_perform(handle);
          bytes += static_cast<long>(body.size());
        }
        curl_easy_cleanup(handle);
      });
    for (auto& worker : workers) worker.join();
  }
  state.counters["MiB"] = static_cast<double>(bytes.load()) / state.iterations() / (1 << 20);
  checkDownloadedSmallFiles(state, bytes.load());
}

void BM_ManagerBigFile(benchmark::State& state) {
  Served& s = served();
  JMDownloadMgr* manager = JMDownloadMgr::getInstance();
  manager->init(3);
  for (auto _ : state) {
    std::filesystem::remove(s.bigLocal);
    Countdown left(1);
    manager->downloadBigFile(s.bigUrl.c_str(), s.bigLocal.c_str(), nullptr,
                             [&](JMBuffer&, const std::string&, const std::string&, int, int,
                                 const std::string&) { left.done(); },
                             0, 0);
    left.wait();
  }
  JMDownloadMgr::delInstance();
  checkDownloadedBigFile(state, s.bigLocal);
  // This is the nominal 512 MiB, not a measurement; the check above is what looks at the file.
  state.counters["MiB"] = static_cast<double>(kBigSize) / (1 << 20);
}

void BM_DirectCurlBigFile(benchmark::State& state) {
  Served& s = served();
  CURL* handle = curl_easy_init();
  for (auto _ : state) {
    std::filesystem::remove(s.bigLocal);
    // Append mode makes the removal above essential: a second iteration would otherwise leave a
    // file of 1 GiB.
    FILE* out = std::fopen(s.bigLocal.c_str(), "a+b");
    curl_easy_setopt(handle, CURLOPT_URL, s.bigUrl.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepInFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, out);
    curl_easy_perform(handle);
    std::fclose(out);
  }
  curl_easy_cleanup(handle);
  checkDownloadedBigFile(state, s.bigLocal);
  state.counters["MiB"] = static_cast<double>(kBigSize) / (1 << 20);
}

BENCHMARK(BM_ManagerSmallFiles)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Two threads match the manager's two ordinary threads, and three match its total. Real time is
// used because the transfers run on workers, whose work the benchmark thread's own CPU time would
// miss.
BENCHMARK(BM_DirectCurlSmallFiles)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManagerBigFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectCurlBigFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
