#include "JMMp3Player.h"

#include "JMALDevice.h"
#include "JMLog.h"
#include "JMMusicDecoder.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace zelo {

namespace {

constexpr int kBufferCount = 4;
constexpr int64_t kBufferFrames = 4096;
constexpr auto kStreamPeriod = std::chrono::milliseconds(10);

} // namespace

JMMp3Player::JMMp3Player() : m_thread([this] { run(); }) {}

JMMp3Player::~JMMp3Player() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_quit = true;
  }
  m_wake.notify_all();
  m_thread.join();
  if (m_source == 0) return;
  alSourceStop(m_source);
  alSourcei(m_source, AL_BUFFER, 0);
  alDeleteSources(1, &m_source);
  for (uint32_t buffer : m_freeBuffers) alDeleteBuffers(1, &buffer);
  alGetError();
}

void JMMp3Player::setEndHandler(EndHandler handler) {
  std::lock_guard<std::mutex> calls(m_handlerLock);
  m_endHandler = std::move(handler);
}

bool JMMp3Player::ensureSourceLocked() {
  if (m_source != 0) return true;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return false;
  ALuint buffers[kBufferCount] = {};
  alGenBuffers(kBufferCount, buffers);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source);
    return false;
  }
  m_source = source;
  alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
  for (ALuint buffer : buffers) m_freeBuffers.push_back(buffer);
  return true;
}

bool JMMp3Player::canDecode(const std::string& path) {
  std::unique_ptr<JMMusicDecoder> decoder = JMMusicDecoder::open(path, false);
  if (!decoder) return false;
  std::vector<int16_t> pcm(static_cast<size_t>(kBufferFrames * decoder->channels()));
  return decoder->read(pcm.data(), kBufferFrames) > 0;
}

void JMMp3Player::playMp3(const std::string& path, int times, float currentTime) {
  std::unique_ptr<JMMusicDecoder> decoder = JMMusicDecoder::open(path);
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_track;
  if (m_source) alSourceStop(m_source);
  clearQueueLocked();
  m_decoder = std::move(decoder);
  m_endFrames = 0;
  m_heldPosition = 0;
  m_state = State::Idle;
  if (!m_decoder || !ensureSourceLocked()) {
    m_decoder.reset();
    return;
  }
  m_loopsLeft = times;
  alSourcef(m_source, AL_GAIN, m_volume);
  alSourcef(m_source, AL_PITCH, m_rate);
  startAtLocked(static_cast<int64_t>(std::max(0.0f, currentTime) * m_decoder->rate()));
}

// Paused, the source only takes its buffers: it stays at the start of the
// first, so the position reads the frame asked for until it plays.
void JMMp3Player::startAtLocked(int64_t frame, bool play) {
  if (m_decoder->lengthFrames() > 0) frame = std::min(frame, m_decoder->lengthFrames());
  m_decodeFrame = m_decoder->seek(frame) ? frame : 0;
  if (m_decodeFrame != frame) m_decoder->seek(0);
  m_decodeDone = false;
  m_decodeFailed = false;
  while (!m_freeBuffers.empty() && fillLocked(m_freeBuffers.front())) m_freeBuffers.pop_front();
  if (!play) {
    m_state = State::Paused;
    return;
  }
  m_state = State::Playing;
  alSourcePlay(m_source);
  JMALDevice::sourceStarted(m_source);
  m_wake.notify_all();
}

// Decodes one buffer's worth into buffer and queues it; false at the end of
// the track (after its loops).
bool JMMp3Player::fillLocked(uint32_t buffer) {
  std::vector<int16_t> pcm(static_cast<size_t>(kBufferFrames * m_decoder->channels()));
  int64_t got = 0;
  bool rewound = false;
  while (got < kBufferFrames && !m_decodeDone) {
    int64_t n = m_decoder->read(pcm.data() + got * m_decoder->channels(), kBufferFrames - got);
    if (n > 0) {
      if (got == 0) m_queued.push_back({buffer, m_decodeFrame});
      got += n;
      m_decodeFrame += n;
      rewound = false;
      continue;
    }
    if (n < 0) m_decodeFailed = true;
    if (n == 0 && m_decodeFrame > 0 && m_decodeFrame < m_decoder->lengthFrames()) m_endFrames = m_decodeFrame;
    // A pass ends: the next one starts from the top unless the loops are
    // used up (or the file yields nothing even from the top).
    if (n == 0 && !rewound && m_loopsLeft != 0 && m_decoder->seek(0)) {
      if (m_loopsLeft > 0) --m_loopsLeft;
      m_decodeFrame = 0;
      rewound = true;
      if (got > 0) break;
      continue;
    }
    m_decodeDone = true;
  }
  if (got == 0) return false;
  ALenum format = m_decoder->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, pcm.data(),
               static_cast<ALsizei>(got * m_decoder->channels() * 2), m_decoder->rate());
  alSourceQueueBuffers(m_source, 1, &buffer);
  return true;
}

void JMMp3Player::clearQueueLocked() {
  if (m_source == 0) return;
  alSourceStop(m_source);
  alSourcei(m_source, AL_BUFFER, 0);
  for (const auto& q : m_queued) m_freeBuffers.push_back(q.buffer);
  m_queued.clear();
  alGetError();
}

double JMMp3Player::positionLocked() {
  if (!m_decoder) return 0;
  double position = m_heldPosition;
  if ((m_state == State::Playing || m_state == State::Paused) && !m_queued.empty()) {
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    position = static_cast<double>(m_queued.front().startFrame + offset) / m_decoder->rate();
  }
  return std::min(position, durationLocked());
}

// A track whose header claims more than it holds is as long as it decoded.
double JMMp3Player::durationLocked() const {
  int64_t frames = m_endFrames > 0 ? m_endFrames : m_decoder->lengthFrames();
  // Without a known length the position is the only measure.
  if (frames <= 0) return std::numeric_limits<double>::max();
  return static_cast<double>(frames) / m_decoder->rate();
}

void JMMp3Player::stopMp3() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_decoder || m_state == State::Idle) return;
  if (m_state == State::Playing || m_state == State::Paused) m_heldPosition = positionLocked();
  clearQueueLocked();
  m_state = State::Stopped;
}

void JMMp3Player::pauseMp3() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_state != State::Playing) return;
  alSourcePause(m_source);
  m_state = State::Paused;
}

void JMMp3Player::resumeMp3() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_decoder) return;
  if (m_state == State::Paused) {
    m_state = State::Playing;
    alSourcePlay(m_source);
    JMALDevice::sourceStarted(m_source);
    m_wake.notify_all();
  } else if (m_state == State::Stopped || m_state == State::Ended) {
    startAtLocked(static_cast<int64_t>(m_heldPosition * m_decoder->rate()));
  }
}

void JMMp3Player::setCurrentTime(double seconds) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_decoder) return;
  bool playing = m_state == State::Playing;
  bool paused = m_state == State::Paused;
  m_heldPosition = std::max(0.0, seconds);
  if (!playing && !paused) return;
  clearQueueLocked();
  startAtLocked(std::llround(m_heldPosition * m_decoder->rate()), playing);
}

double JMMp3Player::getCurrentTime() {
  std::lock_guard<std::mutex> lock(m_lock);
  return positionLocked();
}

double JMMp3Player::getDuration() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_decoder || m_decoder->lengthFrames() <= 0) return 0;
  return durationLocked();
}

void JMMp3Player::setVolume(float volume) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_source) alSourcef(m_source, AL_GAIN, m_volume);
}

// The queued buffers last 1/rate as long; a source that starves at a high
// rate plays on at the next refill.
void JMMp3Player::setRate(float rate) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_rate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 16.0f) : 1.0f;
  if (m_source) alSourcef(m_source, AL_PITCH, m_rate);
}

void JMMp3Player::run() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_quit) {
    // Idle until a track plays; then a refill every period.
    if (m_state == State::Playing) m_wake.wait_for(lock, kStreamPeriod);
    else m_wake.wait(lock);
    if (m_quit) break;
    if (m_state == State::Playing) streamLocked();
    if (m_state == State::Ended) {
      // Reported once: Ended becomes Stopped, rewound to the start.
      m_state = State::Stopped;
      uint64_t track = m_track.load();
      lock.unlock();
      {
        std::lock_guard<std::mutex> calls(m_handlerLock);
        if (m_endHandler) m_endHandler(track);
      }
      lock.lock();
    }
  }
}

void JMMp3Player::streamLocked() {
  ALint processed = 0;
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0 && !m_queued.empty()) {
    ALuint buffer = m_queued.front().buffer;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    m_queued.pop_front();
    if (!fillLocked(buffer)) m_freeBuffers.push_back(buffer);
  }
  ALint state = AL_PLAYING;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (!m_queued.empty()) {
    // Starved for a moment: play on.
    alSourcePlay(m_source);
    JMALDevice::sourceStarted(m_source);
    return;
  }
  if (!m_decodeDone) return;
  // A finished track rewinds, so a resume plays it again from the start; a
  // damaged file just stops where it broke off, and only a natural end is
  // reported.
  m_heldPosition = !m_decodeFailed || m_decoder->rate() <= 0
                       ? 0 : static_cast<double>(m_decodeFrame) / m_decoder->rate();
  clearQueueLocked();
  m_state = m_decodeFailed ? State::Stopped : State::Ended;
}

} // namespace zelo
