// A served game of 200 files started through the morix program, from an
// empty cache (cold) and from a full one whose server lists the same files
// (warm), against a loopback server that holds every answer back 50 ms. Each
// iteration also fetches the same 200 files with libcurl's multi interface,
// 6 at a time over reused connections, as a browser fetches from one host;
// "x_curl6" is the start's time over that fetch's. An iteration runs from
// the program's start until its game reports every file loaded.
// "page_ms" is the part of it since the page began (performance.now() as
// the game last reads it: the loader and the game's loads, not the
// program's own start); "page_x_curl6" compares that part with the fetch.
#include "ProgramRun.h"
#include "ServedGame.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zelo::test::LoopbackHttpServer;

constexpr int kAssets = 199;
constexpr int kLatencyMs = 50;
constexpr int kCurlLanes = 6;
constexpr const char* kLoadedMarker = "GAME READY";

// Loads every asset at once through the file resources, as a game's
// preloader does, then reports how many it read, their bytes and the
// milliseconds since the page began.
constexpr const char* kPreloaderMain = R"JS(
var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
var left = ASSETS, bytes = 0, failed = 0;
function settled() {
  if (--left === 0)
    alert('GAME LOADED ' + (ASSETS - failed) + ' ' + bytes + ' ' + Math.round(performance.now()) + ' GAME READY');
}
for (var i = 0; i < ASSETS; i++) {
  (function (reader) {
    reader.onload = function () { bytes += reader.result.byteLength; settled(); };
    reader.onerror = function () { failed++; settled(); };
    reader.readAsArrayBuffer(new File(base + 'assets/' + i + '.bin'));
  })(new FileReader());
}
)JS";

struct ServedGameSite {
  LoopbackHttpServer server{kLatencyMs};
  std::vector<std::string> fileUrls;
  long scriptBytes = 0;
  long assetBytes = 0;

  ServedGameSite() {
    std::string main = kPreloaderMain;
    for (size_t at; (at = main.find("ASSETS")) != std::string::npos;) main.replace(at, 6, std::to_string(kAssets));
    std::map<std::string, std::string> files = {{"main.js", main}};
    scriptBytes = static_cast<long>(main.size());
    for (int i = 0; i < kAssets; ++i) {
      // 2 to 62 KiB, a typical spread of atlases, sounds and level data.
      std::string bytes = zelo::test::binaryFixture(2048 + static_cast<size_t>(i % 31) * 2048);
      bytes[0] = static_cast<char>(i);
      assetBytes += static_cast<long>(bytes.size());
      files["assets/" + std::to_string(i) + ".bin"] = std::move(bytes);
    }
    zelo::test::serveGame(server, files);
    for (const auto& entry : files) fileUrls.push_back(server.url("/files/game/" + entry.first));
  }
  std::string gameUrl() const { return server.url("/files/game/"); }
  long allBytes() const { return scriptBytes + assetBytes; }
};

ServedGameSite& site() {
  static ServedGameSite instance;
  return instance;
}

std::string freshCacheDir() {
  std::string pattern = site().server.scratchDir() + "/cache-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

struct GameStart {
  double seconds = 0;
  double pageSeconds = 0;
  int files = 0;
  long bytes = 0;
};

// Runs the served game until it has loaded every file; files and bytes stay
// 0 when it never did.
GameStart startGame(const std::string& cacheDir) {
  std::string args = "'" + site().gameUrl() + "' --log-level 2 --cache '" + cacheDir + "'";
  Clock::time_point begun = Clock::now();
  Clock::time_point loaded = begun;
  std::string out = zelo::test::runProgramUntil(MORIX_PROGRAM, args, kLoadedMarker, &loaded);
  GameStart start;
  start.seconds = std::chrono::duration<double>(loaded - begun).count();
  size_t at = out.find("GAME LOADED ");
  double pageMs = 0;
  if (at != std::string::npos && loaded != begun)
    std::sscanf(out.c_str() + at, "GAME LOADED %d %ld %lf", &start.files, &start.bytes, &pageMs);
  start.pageSeconds = pageMs / 1000;
  return start;
}

size_t countCurlBytes(char*, size_t size, size_t count, void* total) {
  *static_cast<long*>(total) += static_cast<long>(size * count);
  return size * count;
}

CURL* curlTransfer(const std::string& url, long* bytes) {
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &countCurlBytes);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, bytes);
  return handle;
}

struct CurlFetch {
  double seconds = 0;
  int files = 0;
  long bytes = 0;
};

// Every file of the game, kCurlLanes transfers in flight at a time.
CurlFetch fetchWithCurlMulti() {
  const std::vector<std::string>& urls = site().fileUrls;
  CurlFetch fetch;
  Clock::time_point begun = Clock::now();
  CURLM* multi = curl_multi_init();
  size_t next = 0;
  int inFlight = 0;
  auto addNext = [&] {
    curl_multi_add_handle(multi, curlTransfer(urls[next++], &fetch.bytes));
    ++inFlight;
  };
  while (next < urls.size() && inFlight < kCurlLanes) addNext();
  while (inFlight > 0) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      long status = 0;
      curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      if (message->data.result == CURLE_OK && status == 200) ++fetch.files;
      curl_multi_remove_handle(multi, message->easy_handle);
      curl_easy_cleanup(message->easy_handle);
      --inFlight;
      if (next < urls.size()) addNext();
    }
    if (inFlight > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  curl_multi_cleanup(multi);
  fetch.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  return fetch;
}

// Times each start, fetches the same files with libcurl beside it and
// reports both: the main.js the loader ran is the 200th file the game read.
void measureStarts(benchmark::State& state, bool warm) {
  std::string warmCache;
  if (warm) {
    warmCache = freshCacheDir();
    if (startGame(warmCache).files != kAssets)
      return state.SkipWithError("the cold start before the warm ones failed");
  }
  double startSeconds = 0;
  double curlSeconds = 0;
  double pageSeconds = 0;
  GameStart last;
  CurlFetch lastFetch;
  for (auto _ : state) {
    std::string cacheDir = warm ? warmCache : freshCacheDir();
    last = startGame(cacheDir);
    if (!warm) std::filesystem::remove_all(cacheDir);
    if (last.files != kAssets || last.bytes != site().assetBytes) {
      state.SkipWithError("the game did not load all its files");
      break;
    }
    lastFetch = fetchWithCurlMulti();
    if (lastFetch.files != kAssets + 1 || lastFetch.bytes != site().allBytes()) {
      state.SkipWithError("libcurl did not fetch all the files");
      break;
    }
    state.SetIterationTime(last.seconds);
    startSeconds += last.seconds;
    curlSeconds += lastFetch.seconds;
    pageSeconds += last.pageSeconds;
  }
  if (warm) std::filesystem::remove_all(warmCache);
  if (curlSeconds <= 0) return;
  const double runs = static_cast<double>(state.iterations());
  state.counters["curl6_ms"] = 1000 * curlSeconds / runs;
  state.counters["page_ms"] = 1000 * pageSeconds / runs;
  state.counters["x_curl6"] = startSeconds / curlSeconds;
  state.counters["page_x_curl6"] = pageSeconds / curlSeconds;
  state.counters["game_files"] = last.files + 1;
  state.counters["curl_files"] = lastFetch.files;
  state.counters["game_KiB"] = static_cast<double>(site().scriptBytes + last.bytes) / 1024;
  state.counters["curl_KiB"] = static_cast<double>(lastFetch.bytes) / 1024;
}

void BM_ServedGameColdStart(benchmark::State& state) { measureStarts(state, false); }
void BM_ServedGameWarmStart(benchmark::State& state) { measureStarts(state, true); }

BENCHMARK(BM_ServedGameColdStart)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServedGameWarmStart)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
