// Every entry of a 100 MiB archive (deflated) read by a script through "ZipFile",
// against a plain libzip loop reading the same entries into memory. The
// archive lies in the benchmark's game directory, where scripts may read.
// Each case fails unless it read every byte of every entry.
#include "BenchWorkCheck.h"
#include "JMEngineEnv.h"
#include "JMLog.h"
#include "JSCClass.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSZip.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares reading a whole archive from script with doing the same through libzip. A static
// fixture writes the entries, packs them with the zip command and makes their directory the game
// root, all before the timed loop. Each iteration opens the archive, reads every entry into
// memory, closes it and compares the byte count with the expected total; a mismatch ends the loop.
constexpr int kEntries = 100;
constexpr size_t kEntrySize = 1 << 20;
constexpr double kArchiveBytes = static_cast<double>(kEntries) * kEntrySize;

struct Archive {
  std::string dir;
  std::string path;

  Archive() {
    zelo::logLevel = 2;
    char pattern[] = "/tmp/morix-zipbench-XXXXXX";
    dir = mkdtemp(pattern);
    // A fixed seed gives the same entry contents in every run.
    std::mt19937_64 random(7);
    std::string bytes(kEntrySize, '\0');
    for (int i = 0; i < kEntries; ++i) {
      // One random byte in eight: entries deflate, and quickly.
      for (size_t j = 0; j < kEntrySize; j += 8) {
        uint64_t word = random();
        bytes[j] = static_cast<char>(word);
        for (size_t k = 1; k < 8; ++k) bytes[j + k] = static_cast<char>('a' + k);
      }
      // The temporary stream closes at the end of this statement, so the file is complete before
      // zip reads it.
      std::ofstream(dir + "/e" + std::to_string(i) + ".bin", std::ios::binary) << bytes;
    }
    path = dir + "/all.zip";
    // Changing directory first stores bare names such as e0.bin. An empty path afterwards marks a
    // failed command.
    std::string command = "cd " + dir + " && zip -q -1 all.zip e*.bin";
    if (system(command.c_str()) != 0) path.clear();
    zelo::setGameRootPath(dir);
  }
  ~Archive() {
    // Runs at normal program exit, as the instance is static.
    zelo::setGameRootPath("");
    std::filesystem::remove_all(dir);
  }
};

bool zipBenchReadAll(benchmark::State& state, double bytes) {
  return zelo::bench::checkBenchWork(state, "bytes read", bytes, kArchiveBytes);
}

Archive& archive() {
  static Archive instance;
  return instance;
}

void BM_ScriptZipAllEntries(benchmark::State& state) {
  Archive& a = archive();
  JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
  // Neither defineJSClass nor evaluateJS is passed a context, so the current one is set before
  // them.
  zelo::__TlsData::GetInstance().setContext(ctx);
  zelo::JSZip::defineJSClass();
  std::string script = "(function(){var z=new ZipFile();z.setSrc('" + a.path +
                       "');var n=0;z.forEach(function(i,name,dir){if(!dir)n+=z.readAsArrayBufferByID(i)"
                       ".byteLength;});z.close();return n;})()";
  double bytes = 0;
  for (auto _ : state) {
    // Starts null, so a script that yields no value counts as 0 bytes and fails the check.
    JSValueRef out = nullptr;
    zelo::evaluateJS(script.c_str(), &out, "bench.js");
    bytes = out ? JSValueToNumber(ctx, out, nullptr) : 0;
    // Asks for the dropped array buffers, about 100 MiB a pass, to be collected before the next
    // pass; this is part of the measured time.
    JSGarbageCollect(ctx);
    if (!zipBenchReadAll(state, bytes)) break;
  }
  state.counters["MiB"] = bytes / (1 << 20);
  // The class and the current context are reset while the context still exists; its release comes
  // last.
  zelo::JSCClass<zelo::JSZip>::reset();
  zelo::__TlsData::GetInstance().setContext(nullptr);
  JSGlobalContextRelease(ctx);
}

void BM_DirectLibzipAllEntries(benchmark::State& state) {
  Archive& a = archive();
  double bytes = 0;
  for (auto _ : state) {
    int error = 0;
    zip_t* z = zip_open(a.path.c_str(), 0, &error);
    bytes = 0;
    if (!z) {
      state.SkipWithError("libzip could not open the archive");
      // SkipWithError does not leave a range-for loop by itself, so the break is needed.
      break;
    }
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      zip_stat_t st;
      zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
      // Sized from the entry's uncompressed length, so one zip_fread can take it whole. A read
      // error returns -1 and leaves the total short.
      std::vector<char> data(st.size);
      zip_file_t* file = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
      bytes += static_cast<double>(zip_fread(file, data.data(), st.size));
      zip_fclose(file);
      benchmark::DoNotOptimize(data.data());
    }
    zip_close(z);
    if (!zipBenchReadAll(state, bytes)) break;
  }
  state.counters["MiB"] = bytes / (1 << 20);
}

} // namespace

BENCHMARK(BM_ScriptZipAllEntries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectLibzipAllEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
