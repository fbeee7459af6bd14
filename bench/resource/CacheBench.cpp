// Warm loads of 10,000 cache files of 16 KiB through the server file cache
// against reading the same files with plain open+read.
#include "JMCacheChecksum.h"
#include "JMServerFileCache.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One pass reads 10,000 * 16,384 bytes, about 156 MiB.
constexpr int kFiles = 10000;
constexpr size_t kFileSize = 16 * 1024;

// Entry i of ids, checksums and paths describes the same file, so the three must be filled
// together.
struct Corpus {
  std::string root;
  zelo::JMServerFileCache cache;
  std::vector<uint32_t> ids;
  std::vector<uint32_t> checksums;
  std::vector<std::string> paths;

  Corpus() {
    std::string pattern =
        (boost::filesystem::temp_directory_path() / "morix-cache-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern, which is why pattern is the root
    // afterwards. If it fails, a relative directory name is used instead.
    root = ::mkdtemp(pattern.data()) ? pattern : "morix-cache-bench";
    cache.setCachePath((root + "/appCache").c_str());
    cache.switchToApp("http://127.0.0.1:8/game/");
    std::string payload(kFileSize, 'x');
    for (int i = 0; i < kFiles; ++i) {
      uint32_t id = zelo::crc32String(("/res/file" + std::to_string(i) + ".bin").c_str());
      // As kFiles is below kFileSize, file i changes byte i, and earlier changes stay. File 300
      // writes 300 % 256 = 44 at byte 300. The checksum has to be taken after this.
      payload[i % kFileSize] = static_cast<char>(i);
      uint32_t checksum = zelo::calcChecksum(payload.data(), payload.size());
      paths.push_back(cache.onFileDownloaded(id, payload.data(), payload.size(), checksum, false,
                                             0, false));
      ids.push_back(id);
      checksums.push_back(checksum);
    }
  }
  ~Corpus() {
    // With an error code remove_all reports failure without throwing, which would end the process
    // from a destructor.
    boost::system::error_code error;
    boost::filesystem::remove_all(root, error);
  }
};

// Built on the first call, ahead of the timed loop, and shared by both benchmarks and their
// repeated runs; the files are removed at exit.
Corpus& corpus() {
  static Corpus instance;
  return instance;
}

void BM_LoadFromCache(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      // A new holder for every file, so no load starts with the bytes of the one before.
      zelo::JMSharedBytes out;
      bool ok = c.cache.loadFromCache(c.ids[i], c.checksums[i], out, false, true);
      if (!ok) state.SkipWithError("cache miss");
      benchmark::DoNotOptimize(out.data.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

void BM_PlainOpenRead(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      int fd = ::open(c.paths[i].c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st;
      ::fstat(fd, &st);
      // Allocated without zeroing, so the time holds no extra pass over the block.
      std::unique_ptr<unsigned char[]> block(new unsigned char[st.st_size]);
      ssize_t n = ::read(fd, block.get(), st.st_size);
      ::close(fd);
      // A single read is expected to return the whole file; anything less marks the run as failed.
      if (n != st.st_size) state.SkipWithError("short read");
      benchmark::DoNotOptimize(block.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PlainOpenRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
