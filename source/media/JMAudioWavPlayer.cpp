#include "JMAudioWavPlayer.h"

#include "JMAudioInterface.h"
#include "JMBuffer.h"
#include "JMClock.h"
#include "JMLog.h"
#include "JMOggParser.h"
#include "JMSystemConfig.h"
#include "JMWaveInfo.h"
#include "JMWaveParser.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace zelo {

namespace {

// releaseOpenAL waits at most this long for a playing buffer to finish.
constexpr int kReleaseWaitTries = 25;
constexpr auto kReleaseWaitStep = std::chrono::milliseconds(2);

bool alFailed(const char* what) {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  JM_LOG_ERROR("JMAudioWavPlayer::%s OpenAL error 0x%x", what, error);
  return true;
}

ALenum chooseFormat(int channels, int bitsPerSample, int* frameBytes) {
  if (channels != 1 && channels != 2) {
    JM_LOG_ERROR("JMAudioWavPlayer::playAudioFromBuffer sound channel error");
    channels = 1;
  }
  if (bitsPerSample != 8 && bitsPerSample != 16) {
    JM_LOG_ERROR(
        "JMAudioWavPlayer::playAudioFromBuffer sound bitsPerSample error,only support 8 or 16");
    bitsPerSample = 16;
  }
  *frameBytes = channels * bitsPerSample / 8;
  if (channels == 2) return bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  return bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

} // namespace

JMAudioWavPlayer::JMAudioWavPlayer(LocalBytes localBytes, std::unique_ptr<JMALDevice> device)
    : m_device(std::move(device)), m_localBytes(std::move(localBytes)) {
  m_waves.max_load_factor(1.0f);
  m_pool.reserve(128);
  if (!m_device) {
    JM_LOG_ERROR("JMAudioWavPlayer: no OpenAL device; sound effects are off");
    return;
  }
  m_device->makeCurrent();
  alGetError();
  createOpenALSource();
}

JMAudioWavPlayer::~JMAudioWavPlayer() {
  if (!m_device) return;
  m_device->makeCurrent();
  for (auto& info : m_pool) {
    alSourceStop(info->source);
    alSourcei(info->source, AL_BUFFER, 0);
    if (info->buffer && !info->sharedBuffer && alIsBuffer(info->buffer)) alDeleteBuffers(1, &info->buffer);
    alDeleteSources(1, &info->source);
  }
  for (auto& [url, wave] : m_waves)
    if (wave->m_alBuffer) alDeleteBuffers(1, &wave->m_alBuffer);
  for (uint32_t buffer : m_retired) alDeleteBuffers(1, &buffer);
  alGetError();
}

void JMAudioWavPlayer::createOpenALSource() {
  if (!m_device) return;
  int count = std::min<int>(kSourceStep, kSourceCap - static_cast<int>(m_pool.size()));
  if (count <= 0) return;
  ALuint names[kSourceStep] = {};
  alGetError();
  alGenSources(count, names);
  if (alFailed("createOpenALSource")) return;
  for (int i = 0; i < count; ++i) {
    auto info = std::make_unique<OpenALSourceInfo>();
    info->source = names[i];
    m_pool.push_back(std::move(info));
  }
  JM_LOG_INFO("createOpenALSource current num=%d", static_cast<int>(m_pool.size()));
}

OpenALSourceInfo* JMAudioWavPlayer::getFreeSource() {
  size_t n = m_pool.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = (static_cast<size_t>(m_cursor) + k) % n;
    if (!m_pool[i]->playing) {
      m_cursor = static_cast<int>(i + 1);
      return m_pool[i].get();
    }
  }
  createOpenALSource();
  if (m_pool.size() > n) {
    m_cursor = static_cast<int>(n);
    return m_pool[n].get();
  }
  return stealOldest();
}

OpenALSourceInfo* JMAudioWavPlayer::stealOldest() {
  OpenALSourceInfo* oldest = nullptr;
  for (auto& info : m_pool)
    if (!oldest || info->startOrder < oldest->startOrder) oldest = info.get();
  if (!oldest) return nullptr;
  if (!m_capLogged) {
    m_capLogged = true;
    JM_LOG_WARN("JMAudioWavPlayer::getFreeSource all %d sources play; the oldest sound stops",
                static_cast<int>(m_pool.size()));
  }
  stopAudio(oldest);
  return oldest;
}

OpenALSourceInfo* JMAudioWavPlayer::playAudio(JMAudioInterface* owner, const std::string& url,
                                              bool ogg) {
  JMWaveInfo* wave = findWaveInfo(url);
  if (!wave) {
    JMBuffer bytes;
    if (!m_localBytes || !m_localBytes(url, bytes)) {
      JM_LOG_ERROR("JMAudioWavPlayer::playAudio load res error");
      return nullptr;
    }
    wave = AddWaveInfo(url, bytes.data(), bytes.length(), ogg);
    if (!wave) return nullptr;
  }
  wave->m_lastUse = tmGetCurms();
  uint32_t buffer = sharedBuffer(*wave);
  return buffer ? playShared(owner, buffer) : nullptr;
}

uint32_t JMAudioWavPlayer::sharedBuffer(JMWaveInfo& wave) {
  if (wave.m_alBuffer || !m_device) return wave.m_alBuffer;
  int frameBytes = 2;
  ALenum format = chooseFormat(wave.m_format.channels, wave.m_format.bitsPerSample, &frameBytes);
  int32_t length = wave.pcmLength();
  ALsizei usable = length > 0 ? length - length % frameBytes : 0;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alFailed("sharedBuffer alGenBuffers")) return 0;
  alBufferData(buffer, format, wave.pcm(), usable, static_cast<ALsizei>(wave.m_format.sampleRate));
  if (alFailed("sharedBuffer alBufferData")) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  wave.m_alBuffer = buffer;
  return buffer;
}

OpenALSourceInfo* JMAudioWavPlayer::takeSource() {
  OpenALSourceInfo* info = getFreeSource();
  if (!info) return nullptr;
  alGetError();
  alSourceStop(info->source);
  releaseOpenAL(info);
  alSourcef(info->source, AL_PITCH, 1.0f);
  alSourcef(info->source, AL_GAIN, 1.0f);
  alSourcei(info->source, AL_LOOPING, AL_FALSE);
  return info;
}

OpenALSourceInfo* JMAudioWavPlayer::start(OpenALSourceInfo* info, JMAudioInterface* owner,
                                          uint32_t buffer, bool shared) {
  info->buffer = buffer;
  info->sharedBuffer = shared;
  alSourcePlay(info->source);
  alFailed("start alSourcePlay");
  JMALDevice::sourceStarted(info->source);
  info->owner = owner;
  info->playing = 1;
  info->startOrder = ++m_starts;
  return info;
}

OpenALSourceInfo* JMAudioWavPlayer::playShared(JMAudioInterface* owner, uint32_t buffer) {
  OpenALSourceInfo* info = takeSource();
  if (!info) return nullptr;
  alSourcei(info->source, AL_BUFFER, static_cast<ALint>(buffer));
  if (alFailed("playShared AL_BUFFER")) return nullptr;
  return start(info, owner, buffer, true);
}

void JMAudioWavPlayer::retireBuffer(uint32_t buffer) {
  if (!buffer) return;
  m_retired.push_back(buffer);
  deleteRetiredBuffers();
}

void JMAudioWavPlayer::deleteRetiredBuffers() {
  auto held = [this](uint32_t buffer) {
    return std::any_of(m_pool.begin(), m_pool.end(),
                       [buffer](const auto& info) { return info->sharedBuffer && info->buffer == buffer; });
  };
  for (auto it = m_retired.begin(); it != m_retired.end();) {
    if (held(*it)) {
      ++it;
      continue;
    }
    ALuint buffer = *it;
    alDeleteBuffers(1, &buffer);
    alGetError();
    it = m_retired.erase(it);
  }
}

JMWaveInfo* JMAudioWavPlayer::AddWaveInfo(const std::string& url, const unsigned char* data,
                                          int32_t length, bool ogg) {
  if (JMWaveInfo* cached = findWaveInfo(url)) return cached;
  JMWaveInfo* wave = ogg ? JMOggParser::getInstance()->GetWaveInfo(data, length)
                         : JMWaveParser::getInstance()->GetWaveInfo(data, length);
  if (!wave) {
    JM_LOG_ERROR("JMAudioWavPlayer::AddWaveInfo wave paser err");
    return nullptr;
  }
  wave->m_url = url;
  wave->m_lastUse = tmGetCurms();
  m_waves[url].reset(wave);
  return wave;
}

OpenALSourceInfo* JMAudioWavPlayer::playAudioFromBuffer(JMAudioInterface* owner,
                                                        const unsigned char* pcm, int32_t length,
                                                        int32_t rate, int bitsPerSample,
                                                        int channels) {
  OpenALSourceInfo* info = takeSource();
  if (!info) return nullptr;
  int frameBytes = 2;
  ALenum format = chooseFormat(channels, bitsPerSample, &frameBytes);
  ALsizei usable = length > 0 ? length - length % frameBytes : 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alFailed("playAudioFromBuffer alGenBuffers")) return nullptr;
  alBufferData(buffer, format, pcm, usable, rate);
  if (alFailed("playAudioFromBuffer alBufferData")) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  alSourceQueueBuffers(info->source, 1, &buffer);
  return start(info, owner, buffer, false);
}

void JMAudioWavPlayer::releaseOpenAL(OpenALSourceInfo* info) {
  if (info->sharedBuffer) {
    alSourceStop(info->source);
    alSourcei(info->source, AL_BUFFER, 0);
    info->buffer = 0;
    info->sharedBuffer = false;
    alGetError();
    return;
  }
  ALint state = 0;
  alGetSourcei(info->source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) {
    ALint processed = 0;
    alGetSourcei(info->source, AL_BUFFERS_PROCESSED, &processed);
    for (int tries = 0; processed < 1 && tries < kReleaseWaitTries; ++tries) {
      JM_LOG_INFO("JMAudioWavPlayer::releaseOpenAL wait buffer");
      std::this_thread::sleep_for(kReleaseWaitStep);
      alGetSourcei(info->source, AL_BUFFERS_PROCESSED, &processed);
    }
    if (processed >= 1) {
      ALuint done = 0;
      alSourceUnqueueBuffers(info->source, 1, &done);
    } else {
      alSourceStop(info->source);
    }
  }
  alSourcei(info->source, AL_BUFFER, 0);
  if (info->buffer != 0 && alIsBuffer(info->buffer)) alDeleteBuffers(1, &info->buffer);
  info->buffer = 0;
  alGetError();
}

void JMAudioWavPlayer::stopAudio(OpenALSourceInfo* info) {
  if (!info || !info->playing) return;
  alSourceStop(info->source);
  releaseOpenAL(info);
  info->playing = 0;
  info->owner = nullptr;
}

void JMAudioWavPlayer::setVolume(OpenALSourceInfo* info, float gain) {
  if (info) alSourcef(info->source, AL_GAIN, gain);
}

void JMAudioWavPlayer::setRate(OpenALSourceInfo* info, float rate) {
  if (info) alSourcef(info->source, AL_PITCH, rate);
}

void JMAudioWavPlayer::setLooping(OpenALSourceInfo* info, bool loop) {
  if (info) alSourcei(info->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// A sound that has just run out reads as at its end, not back at 0, until
// its owner hears that it ended.
double JMAudioWavPlayer::position(const OpenALSourceInfo* info) const {
  if (!info || !info->playing) return 0;
  ALint state = AL_PLAYING;
  alGetSourcei(info->source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) return bufferSeconds(info->buffer);
  ALfloat seconds = 0;
  alGetSourcef(info->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

double JMAudioWavPlayer::bufferSeconds(uint32_t buffer) {
  ALint bytes = 0, rate = 0, channels = 0, bits = 0;
  alGetBufferi(buffer, AL_SIZE, &bytes);
  alGetBufferi(buffer, AL_FREQUENCY, &rate);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetError();
  double perSecond = double(rate) * channels * (bits / 8);
  return perSecond > 0 ? bytes / perSecond : 0;
}

// A place past the sound's end is refused by OpenAL: the sound goes on.
void JMAudioWavPlayer::seek(OpenALSourceInfo* info, float seconds) {
  if (!info || !info->playing || !(seconds > 0)) return;
  alSourcef(info->source, AL_SEC_OFFSET, seconds);
  alGetError();
}

void JMAudioWavPlayer::delAudioInterface(JMAudioInterface* owner) {
  for (auto& info : m_pool)
    if (info->owner == owner) info->owner = nullptr;
}

JMWaveInfo* JMAudioWavPlayer::findWaveInfo(const std::string& url) const {
  auto found = m_waves.find(url);
  return found == m_waves.end() ? nullptr : found->second.get();
}

void JMAudioWavPlayer::update() {
  for (auto& entry : m_pool) {
    OpenALSourceInfo* info = entry.get();
    if (!info->playing) continue;
    // A failed query (no current context) leaves the sound alone.
    ALint state = AL_PLAYING;
    alGetSourcei(info->source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) continue;
    releaseOpenAL(info);
    info->playing = 0;
    JMAudioInterface* owner = info->owner;
    info->owner = nullptr;
    if (owner) owner->onPlayEnd();
  }
  if (!m_retired.empty()) deleteRetiredBuffers();
}

bool JMAudioWavPlayer::anyPlaying() const {
  return std::any_of(m_pool.begin(), m_pool.end(), [](const auto& info) { return info->playing; });
}

void JMAudioWavPlayer::releaseIdleWaves() {
  if (m_waves.empty()) return;
  double now = tmGetCurms();
  double limit = JMSystemConfig::getInstance().soundGarbageCollectionTime.load();
  for (auto it = m_waves.begin(); it != m_waves.end();) {
    if (now - it->second->m_lastUse > limit) {
      retireBuffer(it->second->m_alBuffer);
      it = m_waves.erase(it);
    } else {
      ++it;
    }
  }
}

void JMAudioWavPlayer::clearAllWaves() {
  for (auto& [url, wave] : m_waves) retireBuffer(wave->m_alBuffer);
  m_waves.clear();
}

void JMAudioWavPlayer::stopAll() {
  for (auto& info : m_pool) {
    if (!info->playing) continue;
    alSourceStop(info->source);
    info->owner = nullptr;
    info->playing = 0;
  }
}

} // namespace zelo
