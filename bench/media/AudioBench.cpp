// Sound effects: decoding a 2-second stereo Ogg Vorbis file against a bare
// ov_read loop into the same buffer, and playing a cached effect on a
// loopback device against starting a prepared OpenAL source.
#include "JMAudioWavPlayer.h"
#include "JMBuffer.h"
#include "JMOggParser.h"
#include "JMWaveInfo.h"
#include "SoundFixtures.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using zelo::test::Bytes;

const Bytes& oggFile() {
  static const Bytes file = [] {
    zelo::test::SineSpec spec;
    spec.rate = 44100;
    spec.channels = 2;
    spec.seconds = 2;
    return zelo::test::makeSineOgg({spec});
  }();
  return file;
}

void BM_OggDecodeEngine(benchmark::State& state) {
  const Bytes& file = oggFile();
  for (auto _ : state) {
    std::unique_ptr<zelo::JMWaveInfo> wave(zelo::JMOggParser::getInstance()->GetWaveInfo(
        file.data(), static_cast<int32_t>(file.size())));
    benchmark::DoNotOptimize(wave.get());
  }
}
BENCHMARK(BM_OggDecodeEngine)->Unit(benchmark::kMillisecond);

struct Memory {
  const unsigned char* data;
  size_t length;
  size_t pos;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  size_t n = std::min(count, (m->length - m->pos) / size);
  std::memcpy(out, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}

void BM_OggDecodeBareOvRead(benchmark::State& state) {
  const Bytes& file = oggFile();
  std::vector<char> pcm(44100 * 4 * 3);
  for (auto _ : state) {
    Memory memory{file.data(), file.size(), 0};
    OggVorbis_File vf;
    ov_open_callbacks(&memory, &vf, nullptr, 0, {readMemory, nullptr, nullptr, nullptr});
    size_t used = 0;
    int section = 0;
    long got;
    while ((got = ov_read(&vf, pcm.data() + used, 44100, 0, 2, 1, &section)) > 0) used += got;
    std::vector<unsigned char> copy(pcm.begin(), pcm.begin() + static_cast<long>(used));
    benchmark::DoNotOptimize(copy.data());
    ov_clear(&vf);
  }
}
BENCHMARK(BM_OggDecodeBareOvRead)->Unit(benchmark::kMillisecond);

void BM_PlayCachedEffect(benchmark::State& state) {
  zelo::JMAudioWavPlayer player(nullptr, zelo::JMALDevice::openLoopback(44100));
  zelo::test::SineSpec spec;
  Bytes file = zelo::test::makeSineWave(spec);
  player.AddWaveInfo("fx.wav", file.data(), static_cast<int32_t>(file.size()), false);
  for (auto _ : state) {
    zelo::OpenALSourceInfo* info = player.playAudio(nullptr, "fx.wav", false);
    player.stopAudio(info);
  }
}
BENCHMARK(BM_PlayCachedEffect)->Unit(benchmark::kMicrosecond);

void BM_PlayPreparedSource(benchmark::State& state) {
  auto device = zelo::JMALDevice::openLoopback(44100);
  device->makeCurrent();
  zelo::test::SineSpec spec;
  Bytes file = zelo::test::makeSineWave(spec);
  ALuint source = 0, buffer = 0;
  alGenSources(1, &source);
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, file.data() + 44, static_cast<ALsizei>(file.size() - 44),
               spec.rate);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  for (auto _ : state) {
    alSourcePlay(source);
    alSourceStop(source);
  }
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_PlayPreparedSource)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
