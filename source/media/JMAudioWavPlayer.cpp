/*
 * Plays sound effects through a pool of OpenAL sources: the script thread keeps the record, and a
 * sound thread starts, changes and stops the sources. A URL is decoded into m_waves, its samples
 * go into one shared buffer, and start() takes a pool entry and posts startSound. update() queues
 * a poll, which finds sounds that ran out and sends finished() back to tell the owner. Starting or
 * stopping changes the entry's play number, so a late answer for an earlier sound is ignored.
 * Without answers or a device there are no threads and tasks run in place.
 */
#include "JMAudioWavPlayer.h"

#include "JMAudioInterface.h"
#include "JMBuffer.h"
#include "JMClock.h"
#include "JMLog.h"
#include "JMOggParser.h"
#include "JMSystemConfig.h"
#include "JMWaveInfo.h"
#include "JMWaveParser.h"
#include "JMWorkerThread.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

namespace zelo {

namespace {

// The context's error flag is shared by the script and sound threads, so
// what a call did is judged by asking OpenAL afterwards.
bool failedTo(bool done, const char* what) {
  if (!done) JM_LOG_ERROR("JMAudioWavPlayer::%s OpenAL error: the call was refused", what);
  return !done;
}

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// OpenAL leaves value untouched when the query fails, so the caller passes as otherwise the answer
// that counts as failure.
ALint sourceInt(ALuint source, ALenum what, ALint otherwise) {
  ALint value = otherwise;
  alGetSourcei(source, what, &value);
  return value;
}

// A buffer filled with exactly bytes of samples.
bool bufferHolds(ALuint buffer, ALsizei bytes) {
  // Starts at -1, which no byte count equals, so a failed query reads as a buffer that was not
  // filled; an empty sound still matches with 0.
  ALint size = -1;
  if (buffer && alIsBuffer(buffer)) alGetBufferi(buffer, AL_SIZE, &size);
  return size == bytes;
}

// Picks the OpenAL format and, through frameBytes, the size of one sample across all channels:
// 16-bit stereo gives 4. Unsupported values are logged and replaced, so 6 channels of 24 bits are
// taken as 16-bit mono with a frame of 2.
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

// A new sound owned by the caller, or null (logged).
JMWaveInfo* decodeSound(const unsigned char* data, int32_t length, bool ogg) {
  JMWaveInfo* wave = ogg ? JMOggParser().GetWaveInfo(data, length)
                         : JMWaveParser::getInstance()->GetWaveInfo(data, length);
  if (!wave) JM_LOG_ERROR("JMAudioWavPlayer::AddWaveInfo wave paser err");
  return wave;
}

// The sound's PCM in a new OpenAL buffer, 0 when refused. Thread: any; the
// library locks its buffers itself.
ALuint uploadPcm(const JMWaveInfo& wave) {
  int frameBytes = 2;
  ALenum format = chooseFormat(wave.m_format.channels, wave.m_format.bitsPerSample, &frameBytes);
  int32_t length = wave.pcmLength();
  // OpenAL refuses a partial frame, so the tail is cut: 1003 bytes of 16-bit stereo become 1000.
  ALsizei usable = length > 0 ? length - length % frameBytes : 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (failedTo(buffer != 0, "sharedBuffer alGenBuffers")) return 0;
  alBufferData(buffer, format, wave.pcm(), usable, static_cast<ALsizei>(wave.m_format.sampleRate));
  if (failedTo(bufferHolds(buffer, usable), "sharedBuffer alBufferData")) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

// A sound on its way from the decode worker to the script thread. Dropped
// on the way (the page went), its OpenAL buffer goes with it.
struct DecodedSound {
  std::unique_ptr<JMWaveInfo> wave;
  ~DecodedSound() {
    if (!wave || !wave->m_alBuffer) return;
    alDeleteBuffers(1, &wave->m_alBuffer);
    alGetError();
  }
};

} // namespace

JMAudioWavPlayer::JMAudioWavPlayer(LocalBytes localBytes, std::unique_ptr<JMALDevice> device,
                                   Answers answers)
    : m_device(std::move(device)), m_localBytes(std::move(localBytes)), m_answers(std::move(answers)) {
  m_waves.max_load_factor(1.0f);
  m_pool.reserve(128);
  if (!m_device) {
    JM_LOG_ERROR("JMAudioWavPlayer: no OpenAL device; sound effects are off");
    return;
  }
  m_device->makeCurrent();
  alGetError();
  createOpenALSource();
  if (!m_answers) return;
  m_soundThread = std::make_unique<JMWorkerThread>();
  m_soundThread->setThreadName("sound");
  m_soundThread->start();
  m_decodeThread = std::make_unique<JMWorkerThread>();
  m_decodeThread->setThreadName("sound decode");
  m_decodeThread->start();
}

JMAudioWavPlayer::~JMAudioWavPlayer() {
  // What the workers have not done yet is dropped with them.
  m_decodeThread.reset();
  // Joined before the sources are touched below, so no task works on them meanwhile.
  m_soundThread.reset();
  if (!m_device) return;
  m_device->makeCurrent();
  for (auto& info : m_pool) {
    alSourceStop(info->source);
    alSourcei(info->source, AL_BUFFER, 0);
    if (info->ownBuffer) alDeleteBuffers(1, &info->ownBuffer);
    alDeleteSources(1, &info->source);
  }
  // After the sources have let go: OpenAL refuses to delete a buffer that is still attached.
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
  alGenSources(count, names);
  // alGenSources makes all the names or none, so the first one speaks for the batch.
  if (failedTo(names[0] && alIsSource(names[0]), "createOpenALSource")) return;
  for (int i = 0; i < count; ++i) {
    auto info = std::make_unique<OpenALSourceInfo>();
    info->source = names[i];
    // The pool holds pointers, so the entries handed to callers stay where they are when it grows.
    m_pool.push_back(std::move(info));
  }
  JM_LOG_INFO("createOpenALSource current num=%d", static_cast<int>(m_pool.size()));
}

// Looks for an idle entry starting at m_cursor and wrapping round: with 4 entries and m_cursor at
// 3 the order is 3, 0, 1, 2. If all play, the pool grows, and when it cannot, the oldest sound
// gives up its entry. Null comes back only when there is no source at all.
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
  // Cut short, the sound is over all the same: its owner hears it ended.
  JMAudioInterface* owner = oldest->owner;
  stopAudio(oldest);
  if (owner) owner->onPlayEnd();
  return oldest;
}

OpenALSourceInfo* JMAudioWavPlayer::playAudio(JMAudioInterface* owner, const std::string& url,
                                              bool ogg, const PlayParams& params) {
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
  return buffer ? start(owner, buffer, true, wave->seconds(), params) : nullptr;
}

OpenALSourceInfo* JMAudioWavPlayer::playAudio(JMAudioInterface* owner, const std::string& url,
                                              bool ogg) {
  return playAudio(owner, url, ogg, PlayParams());
}

// Made once a sound: by the decode worker for a sound decoded there, else
// (or when OpenAL refused it there) on the caller.
uint32_t JMAudioWavPlayer::sharedBuffer(JMWaveInfo& wave) {
  if (wave.m_alBuffer || !m_device) return wave.m_alBuffer;
  wave.m_alBuffer = uploadPcm(wave);
  return wave.m_alBuffer;
}

// Fills in the entry on the script side and posts the OpenAL work, so the returned entry may not
// sound yet. The new play number ties later answers to this start alone.
OpenALSourceInfo* JMAudioWavPlayer::start(JMAudioInterface* owner, uint32_t buffer, bool shared,
                                          double seconds, const PlayParams& params) {
  OpenALSourceInfo* info = getFreeSource();
  if (!info) return nullptr;
  info->buffer = buffer;
  info->sharedBuffer = shared;
  info->owner = owner;
  info->playing = 1;
  info->startOrder = ++m_starts;
  uint64_t play = ++info->play;
  // A place past the end is refused by OpenAL: the sound plays from its start.
  info->offset = params.offset > 0 && params.offset < seconds ? params.offset : 0.0;
  info->rate = params.rate;
  info->loop = params.loop;
  info->askedGain.store(params.gain, std::memory_order_relaxed);
  info->askedRate.store(params.rate, std::memory_order_relaxed);
  info->askedLoop.store(params.loop, std::memory_order_relaxed);
  info->length = seconds;
  // Held above zero until startSound is done, so position() answers with the offset and does not
  // count from an old anchor.
  info->placing.fetch_add(1, std::memory_order_acq_rel);
  PlayParams sent = params;
  sent.offset = static_cast<float>(info->offset);
  toSound([this, info, play, buffer, shared, sent] { startSound(info, play, buffer, shared, sent); });
  return info;
}

// The sound thread's half of start(). It reads the asked values and not those in params, so a
// volume, rate or loop set while the task waited holds from the first sample.
void JMAudioWavPlayer::startSound(OpenALSourceInfo* info, uint64_t play, uint32_t buffer, bool shared,
                                  const PlayParams& params) {
  // The source may still hold an earlier sound's buffer, and OpenAL refuses to change the buffer
  // of a source that plays.
  silence(info, true);
  alSourcef(info->source, AL_PITCH, info->askedRate.load(std::memory_order_relaxed));
  alSourcef(info->source, AL_GAIN, info->askedGain.load(std::memory_order_relaxed));
  alSourcei(info->source, AL_LOOPING, info->askedLoop.load(std::memory_order_relaxed) ? AL_TRUE : AL_FALSE);
  if (shared) {
    alSourcei(info->source, AL_BUFFER, static_cast<ALint>(buffer));
  } else {
    alSourceQueueBuffers(info->source, 1, &buffer);
    info->ownBuffer = buffer;
  }
  bool failed = failedTo(sourceInt(info->source, AL_BUFFERS_QUEUED, 0) == 1, "start AL_BUFFER");
  if (!failed && params.offset > 0) alSourcef(info->source, AL_SEC_OFFSET, params.offset);
  if (!failed) {
    alSourcePlay(info->source);
    // A very short sound may have stopped by now, which still counts as started; AL_INITIAL alone
    // means the play was refused.
    failed = failedTo(sourceInt(info->source, AL_SOURCE_STATE, AL_INITIAL) != AL_INITIAL,
                      "start alSourcePlay");
  }
  if (!failed) {
    info->anchor.store(steadyNanos(), std::memory_order_relaxed);
    JMALDevice::sourceStarted(info->source);
    info->sounding = true;
    info->soundingPlay = play;
    m_sounding.push_back(info);
  } else {
    detach(info);
  }
  // Lowered after the anchor is stored, so that position(), on reading zero, also sees the new
  // anchor.
  info->placing.fetch_sub(1, std::memory_order_acq_rel);
  m_startsDone.fetch_add(1, std::memory_order_acq_rel);
  if (failed) toScript([this, info, play] { finished(info, play, true); });
}

// The source stops; detached, it lets go of its buffer too.
void JMAudioWavPlayer::silence(OpenALSourceInfo* info, bool detachBuffer) {
  alSourceStop(info->source);
  // Off the list, a sound stopped on request is not found by poll() and reported as ended.
  if (info->sounding) {
    info->sounding = false;
    m_sounding.erase(std::remove(m_sounding.begin(), m_sounding.end(), info), m_sounding.end());
  }
  if (detachBuffer) detach(info);
  alGetError();
}

void JMAudioWavPlayer::detach(OpenALSourceInfo* info) {
  alSourcei(info->source, AL_BUFFER, 0);
  if (info->ownBuffer) {
    alDeleteBuffers(1, &info->ownBuffer);
    info->ownBuffer = 0;
  }
  alGetError();
}

// Takes over a shared buffer whose wave is going. If an entry still holds it, it waits in
// m_retired until update() or finished() tries again; 0 is ignored.
void JMAudioWavPlayer::retireBuffer(uint32_t buffer) {
  if (!buffer) return;
  m_retired.push_back(buffer);
  deleteRetiredBuffers();
}

// A buffer no entry holds any more is deleted after the detaches already
// asked of the sound thread.
void JMAudioWavPlayer::deleteRetiredBuffers() {
  auto held = [this](uint32_t buffer) {
    return std::any_of(m_pool.begin(), m_pool.end(),
                       [buffer](const auto& info) { return info->sharedBuffer && info->buffer == buffer; });
  };
  std::vector<uint32_t> free;
  for (auto it = m_retired.begin(); it != m_retired.end();) {
    if (held(*it)) {
      ++it;
      continue;
    }
    free.push_back(*it);
    it = m_retired.erase(it);
  }
  if (free.empty()) return;
  toSound([free]() mutable {
    alDeleteBuffers(static_cast<ALsizei>(free.size()), free.data());
    alGetError();
  });
}

JMWaveInfo* JMAudioWavPlayer::AddWaveInfo(const std::string& url, const unsigned char* data,
                                          int32_t length, bool ogg) {
  if (JMWaveInfo* cached = findWaveInfo(url)) return cached;
  JMWaveInfo* wave = decodeSound(data, length, ogg);
  if (!wave) return nullptr;
  wave->m_url = url;
  wave->m_lastUse = tmGetCurms();
  m_waves[url].reset(wave);
  return wave;
}

// Answers at once from the cache, joins a decode under way, or returns false. In the false case
// ready is not moved from, which lets startDecode queue it itself.
bool JMAudioWavPlayer::awaitWave(const std::string& url, WaveReady& ready) {
  if (JMWaveInfo* wave = findWaveInfo(url)) {
    ready(wave, false);
    return true;
  }
  auto decoding = m_decoding.find(url);
  if (decoding == m_decoding.end()) return false;
  decoding->second.waiting.push_back(std::move(ready));
  ++decoding->second.wanted;
  return true;
}

// Takes back one wish for the sound. With two waiting, the first call leaves wanted at 1 and the
// decode goes on with both callbacks still listed; the second brings it to 0, marks the decode
// dropped and forgets it.
void JMAudioWavPlayer::abandonWave(const std::string& url) {
  auto decoding = m_decoding.find(url);
  if (decoding == m_decoding.end() || --decoding->second.wanted > 0) return;
  *decoding->second.dropped = true;
  m_decoding.erase(decoding);
}

void JMAudioWavPlayer::decodeWave(const std::string& url, std::shared_ptr<const unsigned char[]> bytes,
                                  int32_t length, bool ogg, WaveReady ready) {
  startDecode(url, std::move(ready),
              [bytes = std::move(bytes), length, ogg] { return decodeSound(bytes.get(), length, ogg); });
}

void JMAudioWavPlayer::decodeRead(const std::string& url, ReadBytes read, bool ogg, WaveReady ready) {
  startDecode(url, std::move(ready), [read = std::move(read), ogg]() -> JMWaveInfo* {
    int32_t length = 0;
    std::shared_ptr<const unsigned char[]> bytes = read(length);
    return bytes ? decodeSound(bytes.get(), length, ogg) : nullptr;
  });
}

// Runs one decode for a URL at a time; later callers join it through awaitWave. The dropped flag
// does two jobs: it tells the worker to skip the decode, and its address tells finishDecode which
// decode an answer belongs to.
void JMAudioWavPlayer::startDecode(const std::string& url, WaveReady ready, Decode decode) {
  if (awaitWave(url, ready)) return;
  Decoding& entry = m_decoding[url];
  entry.waiting.push_back(std::move(ready));
  entry.wanted = 1;
  std::shared_ptr<std::atomic<bool>> dropped = entry.dropped;
  if (!m_decodeThread) {
    finishDecode(url, dropped, std::unique_ptr<JMWaveInfo>(decode()));
    return;
  }
  bool upload = m_device != nullptr;
  m_decodeThread->post([this, url, decode = std::move(decode), dropped, upload] {
    if (*dropped) return;
    auto decoded = std::make_shared<DecodedSound>();
    decoded->wave.reset(decode());
    if (decoded->wave && upload) decoded->wave->m_alBuffer = uploadPcm(*decoded->wave);
    // Samples without a buffer count as a failed decode, and the waiters get null.
    if (decoded->wave && upload && !decoded->wave->m_alBuffer && decoded->wave->pcmLength() > 0)
      decoded->wave.reset();
    toScript([this, url, dropped, decoded] { finishDecode(url, dropped, std::move(decoded->wave)); });
  });
}

// Delivers a decode to its waiters on the script thread. If the URL was dropped and asked for
// again meanwhile, the entry carries another flag, so the old result is discarded and the new
// decode keeps its waiters. Waiters get null when nothing was decoded or cached, and the first one
// alone is passed true.
void JMAudioWavPlayer::finishDecode(const std::string& url, const std::shared_ptr<std::atomic<bool>>& decode,
                                    std::unique_ptr<JMWaveInfo> wave) {
  auto decoding = m_decoding.find(url);
  if (decoding == m_decoding.end() || decoding->second.dropped != decode) {
    if (wave) retireBuffer(wave->m_alBuffer);
    return;
  }
  // Taken out before the callbacks run, so a waiter that asks for the URL again does not change
  // the list being walked.
  std::vector<WaveReady> waiting = std::move(decoding->second.waiting);
  m_decoding.erase(decoding);
  JMWaveInfo* kept = findWaveInfo(url);
  if (kept && wave) {
    // Cached meanwhile by a caller that decoded it itself: that one stays.
    retireBuffer(wave->m_alBuffer);
  } else if (wave) {
    wave->m_url = url;
    wave->m_lastUse = tmGetCurms();
    kept = wave.get();
    m_waves[url] = std::move(wave);
  }
  // A waiter may play the sound; none frees it.
  for (size_t i = 0; i < waiting.size(); ++i) waiting[i](kept, i == 0);
}

OpenALSourceInfo* JMAudioWavPlayer::playAudioFromBuffer(JMAudioInterface* owner,
                                                        const unsigned char* pcm, int32_t length,
                                                        int32_t rate, int bitsPerSample,
                                                        int channels) {
  if (!m_device) return nullptr;
  int frameBytes = 2;
  ALenum format = chooseFormat(channels, bitsPerSample, &frameBytes);
  ALsizei usable = length > 0 ? length - length % frameBytes : 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (failedTo(buffer != 0, "playAudioFromBuffer alGenBuffers")) return nullptr;
  alBufferData(buffer, format, pcm, usable, rate);
  if (failedTo(bufferHolds(buffer, usable), "playAudioFromBuffer alBufferData")) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  // 176400 bytes at 44100 with 4-byte frames last 1 second; a rate of 0 or less gives 0.
  double seconds = rate > 0 ? double(usable) / (double(rate) * frameBytes) : 0;
  return start(owner, buffer, false, seconds, PlayParams());
}

// Frees the entry at once on the script side, while the sound thread stops the source later. The
// changed play number turns away an end already on its way, so the owner hears nothing.
void JMAudioWavPlayer::stopAudio(OpenALSourceInfo* info) {
  if (!info || !info->playing) return;
  info->playing = 0;
  info->owner = nullptr;
  info->buffer = 0;
  info->sharedBuffer = false;
  ++info->play;
  toSound([this, info] { silence(info, true); });
}

void JMAudioWavPlayer::setVolume(OpenALSourceInfo* info, float gain) {
  if (!info) return;
  // Stored as well as sent, for a startSound still in the queue to begin with it.
  info->askedGain.store(gain, std::memory_order_relaxed);
  toSound([info, gain] { alSourcef(info->source, AL_GAIN, gain); });
}

void JMAudioWavPlayer::setRate(OpenALSourceInfo* info, float rate) {
  if (!info) return;
  info->askedRate.store(rate, std::memory_order_relaxed);
  // Before info->rate changes, since moveHead measures the time so far at the old rate: 2 seconds
  // in at rate 1, then rate 2, reads 4 one second later.
  moveHead(info, [info, rate] { alSourcef(info->source, AL_PITCH, rate); });
  info->rate = rate;
}

void JMAudioWavPlayer::setLooping(OpenALSourceInfo* info, bool loop) {
  if (!info) return;
  info->askedLoop.store(loop, std::memory_order_relaxed);
  // Also before the field changes. A 3-second loop that has run 7 seconds is at 1; measured as a
  // plain sound it would read as over, at 3.
  moveHead(info, [info, loop] { alSourcei(info->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); });
  info->loop = loop;
}

// Makes a change that bends the time line. The place reached is frozen in offset, position()
// returns it while placing is above zero, and counting starts afresh from there once the sound
// thread has made the change.
void JMAudioWavPlayer::moveHead(OpenALSourceInfo* info, std::function<void()> change) {
  if (!info->playing) {
    toSound(std::move(change));
    return;
  }
  info->offset = position(info);
  info->placing.fetch_add(1, std::memory_order_acq_rel);
  toSound([info, change = std::move(change)] {
    change();
    info->anchor.store(steadyNanos(), std::memory_order_relaxed);
    info->placing.fetch_sub(1, std::memory_order_acq_rel);
  });
}

// A sound that has just run out reads as at its end, not back at 0, until
// its owner hears that it ended.
double JMAudioWavPlayer::position(const OpenALSourceInfo* info) const {
  if (!info || !info->playing) return 0;
  if (info->placing.load(std::memory_order_acquire) > 0) return info->offset;
  int64_t since = steadyNanos() - info->anchor.load(std::memory_order_relaxed);
  // From offset 1.5, 2 seconds at rate 1.5 give 4.5; a 4-second sound then reads 4, or 0.5 when it
  // loops.
  double at = info->offset + static_cast<double>(since) / 1e9 * info->rate;
  if (!(info->length > 0)) return 0;
  return info->loop ? std::fmod(at, info->length) : std::min(at, info->length);
}

// A place past the sound's end is refused by OpenAL: the sound goes on.
void JMAudioWavPlayer::seek(OpenALSourceInfo* info, float seconds) {
  if (!info || !info->playing || !(seconds >= 0) || !(seconds < info->length)) return;
  info->offset = seconds;
  info->placing.fetch_add(1, std::memory_order_acq_rel);
  toSound([info, seconds] {
    alSourcef(info->source, AL_SEC_OFFSET, seconds);
    info->anchor.store(steadyNanos(), std::memory_order_relaxed);
    info->placing.fetch_sub(1, std::memory_order_acq_rel);
  });
}

// An owner must be taken out here before it is destroyed, because the pool keeps plain pointers;
// its sounds play on and end unheard.
void JMAudioWavPlayer::delAudioInterface(JMAudioInterface* owner) {
  for (auto& info : m_pool)
    if (info->owner == owner) info->owner = nullptr;
}

JMWaveInfo* JMAudioWavPlayer::findWaveInfo(const std::string& url) const {
  auto found = m_waves.find(url);
  return found == m_waves.end() ? nullptr : found->second.get();
}

// One poll at a time is asked of the sound thread; what it finds over comes
// back as answers.
void JMAudioWavPlayer::update() {
  if (anyPlaying() && !m_pollQueued.exchange(true, std::memory_order_acq_rel))
    toSound([this] { poll(); });
  if (!m_retired.empty()) deleteRetiredBuffers();
}

void JMAudioWavPlayer::poll() {
  // Cleared first, so an update() during this pass can queue the next one.
  m_pollQueued.store(false, std::memory_order_release);
  for (size_t i = 0; i < m_sounding.size();) {
    OpenALSourceInfo* info = m_sounding[i];
    // A failed query (no current context) leaves the sound alone.
    ALint state = AL_PLAYING;
    alGetSourcei(info->source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) {
      ++i;
      continue;
    }
    info->sounding = false;
    m_sounding.erase(m_sounding.begin() + static_cast<long>(i));
    detach(info);
    // Copied now, because the entry may be playing something else when the answer runs.
    uint64_t play = info->soundingPlay;
    toScript([this, info, play] { finished(info, play, false); });
  }
}

// Closes a play on the script thread, unless the entry was stopped or restarted since. The entry
// is free before the owner is called, so the owner may start its next sound from inside the
// callback.
void JMAudioWavPlayer::finished(OpenALSourceInfo* info, uint64_t play, bool failed) {
  if (info->play != play || !info->playing) return;
  info->playing = 0;
  info->buffer = 0;
  info->sharedBuffer = false;
  JMAudioInterface* owner = info->owner;
  info->owner = nullptr;
  if (!m_retired.empty()) deleteRetiredBuffers();
  if (!owner) return;
  if (failed)
    owner->onPlayFailed();
  else
    owner->onPlayEnd();
}

bool JMAudioWavPlayer::anyPlaying() const {
  return std::any_of(m_pool.begin(), m_pool.end(), [](const auto& info) { return info->playing; });
}

// Drops cached sounds not used within the configured time. A sound still playing may lose its
// place in m_waves, yet its buffer stays until the entry lets go of it.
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

// Decodes under way are dropped too, and their waiters are let go without a call.
void JMAudioWavPlayer::clearAllWaves() {
  for (auto& [url, wave] : m_waves) retireBuffer(wave->m_alBuffer);
  m_waves.clear();
  for (auto& [url, decoding] : m_decoding) *decoding.dropped = true;
  m_decoding.clear();
}

// Stops every sound without telling its owner. The sources keep their buffers attached and the
// entries still count as holding the shared ones, so a retired buffer waits until the entry's next
// start replaces it.
void JMAudioWavPlayer::stopAll() {
  for (auto& entry : m_pool) {
    OpenALSourceInfo* info = entry.get();
    if (!info->playing) continue;
    info->owner = nullptr;
    info->playing = 0;
    ++info->play;
    toSound([this, info] { silence(info, false); });
  }
}

// Blocks until the sound tasks posted so far have run; called on the sound thread it would wait
// for itself.
void JMAudioWavPlayer::drain() {
  if (!m_soundThread) return;
  std::promise<void> done;
  std::future<void> doneFuture = done.get_future();
  m_soundThread->post([&done] { done.set_value(); });
  doneFuture.wait();
}

// Buffers are detached in one task and deleted in a later one, so tasks must run in the order
// posted. Without the thread a task is done before this returns.
void JMAudioWavPlayer::toSound(std::function<void()> task) {
  if (m_soundThread)
    m_soundThread->post(std::move(task));
  else
    task();
}

void JMAudioWavPlayer::toScript(std::function<void()> task) {
  if (m_answers)
    m_answers(std::move(task));
  else
    task();
}

} // namespace zelo
