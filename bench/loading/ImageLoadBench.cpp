// 200 PNG pictures from the loopback server to decoded pixels back on the
// script thread, the way "morixImage" takes them: file resources over the
// download threads, decodes on one image decode worker, results posted
// back; against libcurl and the same decoder called directly on as many
// transfer threads. The bench thread plays the script thread.
#include "BenchWorkCheck.h"
#include "JMDownloadMgr.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMImageDecode.h"
#include "JMLog.h"
#include "JMPngCodec.h"
#include "JMWorkerThread.h"
#include "PumpedTarget.h"
#include "servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::bench::PumpedTarget;
using zelo::test::LoopbackHttpServer;

// Measures pictures from request to decoded pixels, once through the engine's resources and once
// with libcurl and the decoder in plain threads. In the first case the bytes cross threads twice:
// a ready callback hands a copy to the decode worker, which posts the bitmap back to the pumped
// queue. In the second, each thread downloads and decodes its own pictures. Both count decoded
// pictures and compare the last pass with the 200 served.
constexpr int kImages = 200;
constexpr int kSide = 64;
constexpr int kTransferThreads = 3;

struct ServedImages {
  LoopbackHttpServer server;
  std::vector<std::string> urls;

  ServedImages() {
    logLevel = 2;
    std::vector<unsigned char> rgba(kSide * kSide * 4);
    for (int i = 0; i < kImages; ++i) {
      // The product wraps at 256: for i = 1, byte 200 is 400 - 256 = 144. Byte 1 equals i + 1,
      // from 1 to 200, so no two pictures are the same.
      for (size_t k = 0; k < rgba.size(); ++k) rgba[k] = static_cast<unsigned char>(k * (i + 1));
      std::vector<unsigned char> png = encodeRGBAToPNGMemory(rgba.data(), rgba.size(), kSide, kSide);
      std::string name = "img/p" + std::to_string(i) + ".png";
      server.writeFile(name, std::string(png.begin(), png.end()));
      urls.push_back(server.url("/files/" + name));
    }
  }
};

ServedImages& served() {
  static ServedImages instance;
  return instance;
}

void BM_ImagesThroughFileRes(benchmark::State& state) {
  ServedImages& s = served();
  JMDownloadMgr* downloads = JMDownloadMgr::getInstance();
  downloads->init(kTransferThreads);
  PumpedTarget target;
  JMFileResManager manager(downloads, &target);
  JMWorkerThread decoder(true);
  decoder.setThreadName("image decode");
  int decoded = 0;
  for (auto _ : state) {
    // Drops the resources of the last iteration, so that getRes starts over for each URL. No cache
    // is set on this manager.
    manager.clear();
    int left = kImages;
    decoded = 0;
    for (const std::string& url : s.urls) {
      JMFileRes* res = manager.getRes(url.c_str(), 0, 0);
      res->addOnReady([&](JMResStateDispatcher* d) {
        auto* loaded = static_cast<JMFileRes*>(d);
        // The decode runs later on another thread, so it gets its own copy and does not depend on
        // how long the resource keeps its data. Shared ownership lets the task be copied.
        std::shared_ptr<unsigned char[]> bytes(new unsigned char[loaded->length()]);
        std::copy(loaded->data(), loaded->data() + loaded->length(), bytes.get());
        size_t length = static_cast<size_t>(loaded->length());
        decoder.post([&, bytes, length] {
          auto bitmap = std::make_shared<BitmapData>();
          decodeImageByMagic(bytes.get(), length, *bitmap);
          // The counters are changed only in tasks run by the pump, not on the worker, so plain
          // ints are enough. A failed decode adds 0 but still counts down.
          target.postToScriptThread([&, bitmap] {
            decoded += bitmap->hasPixels();
            --left;
          });
        });
      });
      res->addOnError([&](JMResStateDispatcher*, int) { --left; });
    }
    // Waits for the bitmaps, not just the downloads; left and decoded are captured by reference
    // down to the innermost task.
    target.pumpUntil([&] { return left == 0; });
  }
  // The worker is stopped first, since its tasks post to target, then the resources go, then the
  // download manager.
  decoder.stop();
  manager.clear();
  JMDownloadMgr::delInstance();
  state.counters["decoded"] = decoded;
  zelo::bench::checkBenchWork(state, "images decoded", decoded, kImages);
}

size_t keepInMemory(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::vector<unsigned char>*>(out);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

void BM_ImagesThroughCurl(benchmark::State& state) {
  ServedImages& s = served();
  std::atomic<int> decoded{0};
  for (auto _ : state) {
    decoded = 0;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kTransferThreads; ++t)
      workers.emplace_back([&] {
        CURL* handle = curl_easy_init();
        std::vector<unsigned char> body;
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepInMemory);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        // Download and decode share the thread, so up to three pictures decode at once here,
        // against one on the engine's single worker.
        for (int i; (i = next.fetch_add(1)) < kImages;) {
          // Empties the buffer but keeps its capacity for the next picture.
          body.clear();
          curl_easy_setopt(handle, CURLOPT_URL, s.urls[static_cast<size_t>(i)].c_str());
          curl_easy_perform(handle);
          BitmapData bitmap;
          decoded += decodeImageByMagic(body.data(), body.size(), bitmap);
        }
        curl_easy_cleanup(handle);
      });
    for (auto& worker : workers) worker.join();
  }
  state.counters["decoded"] = decoded.load();
  zelo::bench::checkBenchWork(state, "images decoded", decoded.load(), kImages);
}

} // namespace

BENCHMARK(BM_ImagesThroughFileRes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImagesThroughCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
