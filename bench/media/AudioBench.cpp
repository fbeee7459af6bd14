// Sound effects: decoding a 2-second stereo Ogg Vorbis file against a bare
// ov_read loop into the same buffer, and playing a cached effect on a
// loopback device against starting a prepared OpenAL source. The decoders
// fail unless they made the same PCM; the players unless every play left
// its source playing. And what a play costs its caller while a mixer runs
// and hundreds of sounds play: with the OpenAL work on the sound thread
// against doing it on the caller; both fail unless every play was started.
// And what loading and first playing a new effect costs the script thread:
// decoded and handed to OpenAL on the decode worker, the script posting the
// request and starting the sound when its answer comes, against decoding
// and uploading on the caller; both fail unless every new sound played.
// And the time until a page's last sources are ready when each element gave
// up a series of sources first (their decodes dropped) against the same
// number of plain loads; both fail unless every last source, and nothing
// else, was answered.
#include "BenchWorkCheck.h"
#include "JMAudioWavPlayer.h"
#include "JMBuffer.h"
#include "JMOggParser.h"
#include "JMWaveInfo.h"
#include "SoundFixtures.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::Bytes;

Bytes stereoOgg(double seconds) {
  zelo::test::SineSpec spec;
  spec.rate = 44100;
  spec.channels = 2;
  spec.seconds = seconds;
  return zelo::test::makeSineOgg({spec});
}

const Bytes& oggFile() {
  static const Bytes file = stereoOgg(2);
  return file;
}

std::vector<unsigned char> ovReadAll(const Bytes& file, std::vector<char>& pcm);

// Both decoders must make the PCM of one bare decode outside the timed loop.
void checkPcm(benchmark::State& state, const unsigned char* pcm, size_t length) {
  std::vector<char> scratch(44100 * 4 * 3);
  std::vector<unsigned char> expected = ovReadAll(oggFile(), scratch);
  zelo::bench::checkBenchOutput(state, "PCM", pcm, pcm ? length : 0, expected.data(), expected.size());
}

void BM_OggDecodeEngine(benchmark::State& state) {
  const Bytes& file = oggFile();
  std::unique_ptr<zelo::JMWaveInfo> wave;
  zelo::JMOggParser parser;
  for (auto _ : state) {
    wave.reset();
    wave.reset(parser.GetWaveInfo(file.data(), static_cast<int32_t>(file.size())));
    benchmark::DoNotOptimize(wave.get());
  }
  if (wave) checkPcm(state, wave->pcm(), static_cast<size_t>(wave->pcmLength()));
  else checkPcm(state, nullptr, 0);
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

std::vector<unsigned char> ovReadAll(const Bytes& file, std::vector<char>& pcm) {
  Memory memory{file.data(), file.size(), 0};
  OggVorbis_File vf;
  ov_open_callbacks(&memory, &vf, nullptr, 0, {readMemory, nullptr, nullptr, nullptr});
  size_t used = 0;
  int section = 0;
  long got;
  while ((got = ov_read(&vf, pcm.data() + used, 44100, 0, 2, 1, &section)) > 0) used += static_cast<size_t>(got);
  std::vector<unsigned char> copy(pcm.begin(), pcm.begin() + static_cast<long>(used));
  ov_clear(&vf);
  return copy;
}

void BM_OggDecodeBareOvRead(benchmark::State& state) {
  const Bytes& file = oggFile();
  std::vector<char> pcm(44100 * 4 * 3);
  std::vector<unsigned char> copy;
  for (auto _ : state) {
    copy = std::vector<unsigned char>();
    copy = ovReadAll(file, pcm);
    benchmark::DoNotOptimize(copy.data());
  }
  checkPcm(state, copy.data(), copy.size());
}
BENCHMARK(BM_OggDecodeBareOvRead)->Unit(benchmark::kMillisecond);

bool sourcePlaying(ALuint source) {
  ALint playing = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &playing);
  return playing == AL_PLAYING;
}

void checkPlayed(benchmark::State& state, int64_t played) {
  zelo::bench::checkBenchWork(state, "plays started", static_cast<double>(played),
                              static_cast<double>(state.iterations()));
}

void BM_PlayCachedEffect(benchmark::State& state) {
  zelo::JMAudioWavPlayer player(nullptr, zelo::JMALDevice::openLoopback(44100));
  zelo::test::SineSpec spec;
  Bytes file = zelo::test::makeSineWave(spec);
  player.AddWaveInfo("fx.wav", file.data(), static_cast<int32_t>(file.size()), false);
  int64_t played = 0;
  for (auto _ : state) {
    zelo::OpenALSourceInfo* info = player.playAudio(nullptr, "fx.wav", false);
    played += info && sourcePlaying(info->source);
    player.stopAudio(info);
  }
  checkPlayed(state, played);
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
  int64_t played = 0;
  for (auto _ : state) {
    alSourcePlay(source);
    played += sourcePlaying(source);
    alSourceStop(source);
  }
  checkPlayed(state, played);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_PlayPreparedSource)->Unit(benchmark::kMicrosecond);

// The silent output, mixed in real time by its pacer as in the program,
// and answers held until the benchmark takes them.
class MixedPlayer {
public:
  explicit MixedPlayer(bool posted) {
    zelo::JMAudioWavPlayer::Answers answers;
    if (posted) answers = [this](std::function<void()> task) { keep(std::move(task)); };
    m_player = std::make_unique<zelo::JMAudioWavPlayer>(nullptr, zelo::JMALDevice::openSilent(), answers);
    zelo::test::SineSpec spec;
    spec.seconds = 2;
    Bytes file = zelo::test::makeSineWave(spec);
    m_player->AddWaveInfo("fx.wav", file.data(), static_cast<int32_t>(file.size()), false);
  }
  zelo::JMAudioWavPlayer& player() { return *m_player; }
  // The answers so far run, as the script thread would run them.
  void answer() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(m_answersMutex);
      tasks.swap(m_answers);
    }
    for (auto& task : tasks) task();
  }
  // Answers as they come until done says so, or a long while passed.
  void answerUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
      answer();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // Returns once an answer waits to be run, or a long while passed.
  void awaitAnswer() {
    for (int i = 0; i < 200000; ++i) {
      {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        if (!m_answers.empty()) return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(10));
    }
  }

private:
  void keep(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_answersMutex);
    m_answers.push_back(std::move(task));
  }

  std::mutex m_answersMutex;
  std::vector<std::function<void()>> m_answers;
  std::unique_ptr<zelo::JMAudioWavPlayer> m_player;
};

// A burst of 1000 plays of one cached effect on a new player, as a game's
// play() calls in one frame are: the pool grows to the source cap, then the
// oldest sound makes room for each.
void playBurst(benchmark::State& state, bool posted) {
  MixedPlayer mixed(posted);
  zelo::JMAudioWavPlayer& player = mixed.player();
  uint64_t before = player.startsDone();
  zelo::JMAudioWavPlayer::PlayParams params;
  params.gain = 0.5f;
  int64_t taken = 0;
  for (auto _ : state) taken += player.playAudio(nullptr, "fx.wav", false, params) != nullptr;
  player.drain();
  mixed.answer();
  zelo::bench::checkBenchWork(state, "plays taken", static_cast<double>(taken),
                              static_cast<double>(state.iterations()));
  zelo::bench::checkBenchWork(state, "plays started", static_cast<double>(player.startsDone() - before),
                              static_cast<double>(state.iterations()));
}

void BM_PlayWhileMixingOnTheCaller(benchmark::State& state) { playBurst(state, false); }
BENCHMARK(BM_PlayWhileMixingOnTheCaller)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_PlayWhileMixingPosted(benchmark::State& state) { playBurst(state, true); }
BENCHMARK(BM_PlayWhileMixingPosted)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// Half a second of stereo Ogg Vorbis, a new URL each iteration, as a page
// loads its effects.
const Bytes& effectFile() {
  static const Bytes file = stereoOgg(0.5);
  return file;
}

std::string effectUrl(int64_t i) { return "fx" + std::to_string(i) + ".ogg"; }

void checkNewSoundsPlayed(benchmark::State& state, MixedPlayer& mixed, int64_t played) {
  mixed.player().drain();
  mixed.answer();
  zelo::bench::checkBenchWork(state, "new sounds played", static_cast<double>(played),
                              static_cast<double>(state.iterations()));
  mixed.player().stopAll();
  mixed.player().clearAllWaves();
}

void BM_LoadAndPlayNewEffectOnTheCaller(benchmark::State& state) {
  MixedPlayer mixed(true);
  const Bytes& file = effectFile();
  int64_t played = 0, i = 0;
  for (auto _ : state) {
    std::string url = effectUrl(i++);
    mixed.player().AddWaveInfo(url, file.data(), static_cast<int32_t>(file.size()), true);
    played += mixed.player().playAudio(nullptr, url, true) != nullptr;
  }
  checkNewSoundsPlayed(state, mixed, played);
}
BENCHMARK(BM_LoadAndPlayNewEffectOnTheCaller)->Unit(benchmark::kMicrosecond)->Iterations(100);

// The script's part: a copy of the file's bytes for the worker, the
// request, and the answer once it has come (it caches the sound and starts
// it); the wait for the answer is not timed, as the script does other work
// meanwhile.
void BM_LoadAndPlayNewEffectPosted(benchmark::State& state) {
  MixedPlayer mixed(true);
  const Bytes& file = effectFile();
  int64_t played = 0, i = 0;
  auto playWhenReady = [&mixed, &played](const std::string& url) {
    return [&mixed, &played, url](zelo::JMWaveInfo* wave, bool) {
      played += wave && mixed.player().playAudio(nullptr, url, true) != nullptr;
    };
  };
  for (auto _ : state) {
    std::string url = effectUrl(i++);
    std::shared_ptr<unsigned char[]> bytes(new unsigned char[file.size()]);
    std::memcpy(bytes.get(), file.data(), file.size());
    mixed.player().decodeWave(url, std::move(bytes), static_cast<int32_t>(file.size()), true,
                              playWhenReady(url));
    state.PauseTiming();
    mixed.awaitAnswer();
    state.ResumeTiming();
    mixed.answer();
  }
  mixed.answerUntil([&] { return played == state.iterations(); });
  checkNewSoundsPlayed(state, mixed, played);
}
BENCHMARK(BM_LoadAndPlayNewEffectPosted)->Unit(benchmark::kMicrosecond)->Iterations(100);

// Twenty elements each load a new effect; with churn each first sets (and
// gives up) eight other sources, as a page changing src every frame does.
constexpr int kElements = 20;
constexpr int kGivenUp = 8;

void loadLastSources(benchmark::State& state, int givenUp) {
  MixedPlayer mixed(true);
  const Bytes& file = effectFile();
  std::shared_ptr<unsigned char[]> block(new unsigned char[file.size()]);
  std::memcpy(block.get(), file.data(), file.size());
  std::shared_ptr<const unsigned char[]> bytes = block;
  auto length = static_cast<int32_t>(file.size());
  int64_t ready = 0, stale = 0, round = 0;
  for (auto _ : state) {
    int64_t expected = ready + kElements;
    for (int e = 0; e < kElements; ++e) {
      std::string prefix = "r" + std::to_string(round) + "e" + std::to_string(e);
      for (int k = 0; k < givenUp; ++k) {
        std::string url = prefix + "k" + std::to_string(k) + ".ogg";
        mixed.player().decodeWave(url, bytes, length, true, [&stale](zelo::JMWaveInfo*, bool) { ++stale; });
        mixed.player().abandonWave(url);
      }
      mixed.player().decodeWave(prefix + ".ogg", bytes, length, true,
                                [&ready](zelo::JMWaveInfo* wave, bool) { ready += wave != nullptr; });
    }
    mixed.answerUntil([&] { return ready == expected; });
    ++round;
    state.PauseTiming();
    mixed.player().clearAllWaves();
    state.ResumeTiming();
  }
  if (zelo::bench::checkBenchWork(state, "last sources ready", static_cast<double>(ready),
                                  static_cast<double>(state.iterations() * kElements)))
    zelo::bench::checkBenchWork(state, "given-up sources answered", static_cast<double>(stale), 0);
}

void BM_LastSourcesReadyAfterChurn(benchmark::State& state) { loadLastSources(state, kGivenUp); }
BENCHMARK(BM_LastSourcesReadyAfterChurn)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_LastSourcesReadyPlain(benchmark::State& state) { loadLastSources(state, 0); }
BENCHMARK(BM_LastSourcesReadyPlain)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
