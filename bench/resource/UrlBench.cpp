// URL parse and resolve against libcurl's URL API doing the same work:
// parse an absolute URL, resolve a relative one against it, produce the text.
// Each fails unless every pair resolved to a text.
#include "BenchWorkCheck.h"
#include "JMUrl.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kPairs = 10000;

// Everything derives from i, so each run gets the same pairs. For i = 7 the base path is
// /game/dir0/dir1/dir2/index7.html on port 8007 and the relative is ../x7.js?v=7, which resolves
// to /game/dir0/dir1/x7.js?v=7.
std::vector<std::pair<std::string, std::string>> makePairs() {
  static const char* relatives[] = {"img/a%d.png", "../x%d.js?v=%d", "/root/%d.json",
                                    "./a/b%d.txt", "sub/dir/%d/file.atlas", "c%d.mp3?t=%d"};
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(kPairs);
  char text[256];
  for (int i = 0; i < kPairs; ++i) {
    std::string base = "http://h" + std::to_string(i % 50) + ".example.com:" +
                       std::to_string(8000 + i % 10) + "/game";
    // One to five directories, so a relative that climbs one level still stays under /game.
    for (int s = 0; s < 1 + i % 5; ++s) base += "/dir" + std::to_string((i + s) % 7);
    base += "/index" + std::to_string(i) + ".html";
    if (i % 3 == 0) base += "?session=" + std::to_string(i * 7919);
    // i is passed twice for the patterns with two numbers; those with one ignore the second.
    std::snprintf(text, sizeof text, relatives[i % 6], i, i);
    pairs.emplace_back(base, text);
  }
  return pairs;
}

// Made once, before the timed loop, so both parsers work on the same strings.
const std::vector<std::pair<std::string, std::string>>& pairs() {
  static const auto all = makePairs();
  return all;
}

// Call it after the timed loop, when iterations() covers all passes. A single empty result leaves
// the count one short of iterations * kPairs.
void checkResolved(benchmark::State& state, int64_t resolvedCount) {
  zelo::bench::checkBenchWork(state, "URLs resolved", static_cast<double>(resolvedCount),
                              static_cast<double>(state.iterations() * kPairs));
}

void BM_JMUrlParseResolve(benchmark::State& state) {
  const auto& all = pairs();
  zelo::JMUrl url;
  int64_t resolvedCount = 0;
  for (auto _ : state) {
    for (const auto& [base, relative] : all) {
      url.parse(base.c_str());
      std::string resolved = url.resolve(relative.c_str());
      // Adds 1 for a text and 0 for an empty string.
      resolvedCount += !resolved.empty();
      benchmark::DoNotOptimize(resolved.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
  checkResolved(state, resolvedCount);
}
BENCHMARK(BM_JMUrlParseResolve)->Unit(benchmark::kMillisecond);

void BM_CurlUrlParseResolve(benchmark::State& state) {
  const auto& all = pairs();
  CURLU* url = curl_url();
  int64_t resolvedCount = 0;
  for (auto _ : state) {
    for (const auto& [base, relative] : all) {
      curl_url_set(url, CURLUPART_URL, base.c_str(), 0);
      // Setting a relative URL on a handle that already holds one resolves it against that one, so
      // the base has to be set first. The next absolute base then replaces the result.
      curl_url_set(url, CURLUPART_URL, relative.c_str(), 0);
      // Starts as null so that a failed get counts as unresolved.
      char* resolved = nullptr;
      curl_url_get(url, CURLUPART_URL, &resolved, 0);
      resolvedCount += resolved && *resolved;
      benchmark::DoNotOptimize(resolved);
      // curl_url_get allocates the text and the caller frees it, so this cost is part of the timed
      // work.
      curl_free(resolved);
    }
  }
  curl_url_cleanup(url);
  state.SetItemsProcessed(state.iterations() * kPairs);
  checkResolved(state, resolvedCount);
}
BENCHMARK(BM_CurlUrlParseResolve)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
