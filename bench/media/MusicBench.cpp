// Music: decoding a 10-second MP3 as the streaming player does, against a
// bare mpg123_read loop over the same file; and the time from play to the
// first sounding sample mixed on a loopback device. The decoders fail unless
// they made every frame of the ten seconds, the same count; the player
// unless every play sounded.
#include "BenchWorkCheck.h"
#include "JMALDevice.h"
#include "JMMp3Player.h"
#include "JMMusicDecoder.h"
#include "SoundFixtures.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeconds = 10;
constexpr int kRate = 44100;

const std::string& mp3Path() {
  static const std::string path = [] {
    zelo::test::SineSpec spec;
    spec.rate = kRate;
    spec.channels = 2;
    spec.seconds = kSeconds;
    zelo::test::Bytes bytes = zelo::test::makeSineMp3(spec);
    std::string name = "/tmp/morix-music-bench-" + std::to_string(getpid()) + ".mp3";
    FILE* file = fopen(name.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::atexit([] { std::remove(mp3Path().c_str()); });
    return name;
  }();
  return path;
}

// Stereo 16-bit frames of one bare decode; at least the file's ten seconds.
size_t bareMpg123Bytes(std::vector<unsigned char>& pcm) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_open(handle, mp3Path().c_str());
  size_t done = 0, total = 0;
  int result;
  while ((result = mpg123_read(handle, pcm.data(), pcm.size(), &done)) == MPG123_OK || result == MPG123_NEW_FORMAT)
    total += done;
  // The read that reports the end may still hand over the last bytes.
  if (result == MPG123_DONE) total += done;
  mpg123_close(handle);
  mpg123_delete(handle);
  return total;
}

void checkFrames(benchmark::State& state, double frames) {
  std::vector<unsigned char> pcm(4096 * 4);
  double expected = static_cast<double>(bareMpg123Bytes(pcm) / 4);
  if (expected < kSeconds * kRate) {
    state.SkipWithError("the bare decode made less than the file's ten seconds");
    return;
  }
  zelo::bench::checkBenchWork(state, "frames decoded", frames, expected);
}

void BM_MusicDecoderStream(benchmark::State& state) {
  std::vector<int16_t> pcm(4096 * 2);
  int64_t frames = 0;
  for (auto _ : state) {
    auto decoder = zelo::JMMusicDecoder::open(mp3Path());
    frames = 0;
    int64_t got;
    while (decoder && (got = decoder->read(pcm.data(), 4096)) > 0) frames += got;
    benchmark::DoNotOptimize(frames);
  }
  checkFrames(state, static_cast<double>(frames));
}
BENCHMARK(BM_MusicDecoderStream)->Unit(benchmark::kMillisecond);

void BM_BareMpg123Read(benchmark::State& state) {
  std::vector<unsigned char> pcm(4096 * 4);
  size_t total = 0;
  for (auto _ : state) {
    total = bareMpg123Bytes(pcm);
    benchmark::DoNotOptimize(total);
  }
  checkFrames(state, static_cast<double>(total / 4));
}
BENCHMARK(BM_BareMpg123Read)->Unit(benchmark::kMillisecond);

void BM_PlayToFirstSound(benchmark::State& state) {
  auto device = zelo::JMALDevice::openLoopback(44100);
  device->makeCurrent();
  zelo::JMMp3Player player;
  std::vector<int16_t> chunk(64 * 2);
  int64_t sounded = 0;
  for (auto _ : state) {
    player.playMp3(mp3Path(), 0, 0);
    bool sounding = false;
    for (int i = 0; i < 2000 && !sounding; ++i) {
      device->render(chunk.data(), 64);
      for (int16_t s : chunk) sounding = sounding || s > 100 || s < -100;
    }
    sounded += sounding;
    player.stopMp3();
  }
  zelo::bench::checkBenchWork(state, "plays that sounded", static_cast<double>(sounded),
                              static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlayToFirstSound)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
