/*
 * Holds the one sound manager of the process and hands calls on to the players that do the work.
 * Music runs on one JMAudioMp3Player, replaced at every playMp3, so mute and volume are kept here
 * and set again on the new one. Sound effects go to a single JMAudioWavPlayer, which answers
 * through answerOnScriptThread. The instance pointer is atomic for lookups without a lock, while
 * making the manager and shutting it down take creationLock.
 */
#include "JMAudioManager.h"

#include "JMALDevice.h"
#include "JMAudioInterface.h"
#include "JMAudioMp3Player.h"
#include "JMAudioWavPlayer.h"
#include "JMLog.h"
#include "JMMp3Bridge.h"
#include "JMScriptRuntime.h"

#include <AL/alc.h>

#include <atomic>
#include <mutex>

namespace zelo {

namespace {

std::mutex creationLock;
std::atomic<JMAudioManager*> instance{nullptr};

// Ends the manager with the process, before the OpenAL library unloads; from
// then on there is no instance to find.
struct Owner {
  std::unique_ptr<JMAudioManager> manager;
  // The body runs before the members go, so existing() already answers null while the manager's
  // players are being destroyed.
  ~Owner() { instance = nullptr; }
} owned;

// Sound effects start and stop on the player's own thread; their ends and
// failures come back to the script thread of the page that played them.
void answerOnScriptThread(std::function<void()> task) {
  // With no script runtime the task is dropped, and the owner hears nothing.
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->postStamped(std::move(task));
}

} // namespace

JMAudioManager* JMAudioManager::existing() { return instance.load(); }

JMAudioManager* JMAudioManager::getInstance() {
  if (JMAudioManager* manager = instance.load()) return manager;
  std::lock_guard<std::mutex> lock(creationLock);
  // Asked again under the lock, since another thread may have made the manager between the first
  // look and the lock.
  if (!instance.load()) {
    owned.manager.reset(new JMAudioManager());
    instance = owned.manager.get();
  }
  return instance.load();
}

void JMAudioManager::shutdown() {
  // Declared outside the locked block, so the manager is destroyed after creationLock is released:
  // joining its threads then holds up no other caller of getInstance.
  std::unique_ptr<JMAudioManager> going;
  {
    std::lock_guard<std::mutex> lock(creationLock);
    instance = nullptr;
    going = std::move(owned.manager);
  }
}

JMAudioManager::JMAudioManager()
    : m_mp3Player(std::make_unique<JMAudioMp3Player>()),
      // A sound the cache let go is loaded and decoded again by its element,
      // never read and decoded on the script thread at play.
      m_wavPlayer(std::make_unique<JMAudioWavPlayer>(nullptr, JMALDevice::openDefault(),
                                                     &answerOnScriptThread)),
      m_musicLoader(std::make_unique<JMMusicLoader>(&answerOnScriptThread)) {}

// Defined here, where JMAudioMp3Player is a complete type; the header only declares it, and
// unique_ptr cannot delete such a type.
JMAudioManager::~JMAudioManager() = default;

void JMAudioManager::onMusicTrackEnded(uint64_t track) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  // The check waits for the script thread, because a playMp3 may run there between this post and
  // the task.
  runtime->postStamped([track] {
    // A replaced track's end is stale: its owner was dropped with it.
    if (track != currentMusicTrack()) return;
    JMAudioManager* manager = getInstance();
    if (manager->m_mp3Player) manager->m_mp3Player->onPlayEnd();
  });
}

void JMAudioManager::playMp3(const char* path, int32_t loops, double start,
                             JMAudioInterface* owner) {
  JMAudioInterface* previous = m_mp3Player ? m_mp3Player->owner() : nullptr;
  // Read before the new track starts, since the host player's time then belongs to that track.
  // With A at 12.5 seconds and B starting, A gets onTrackTaken(12.5); an owner replacing its own
  // track is told nothing.
  double previousAt = previous && previous != owner ? getMp3CurrentTime() : 0;
  m_stopped = false;
  m_mp3Player = std::make_unique<JMAudioMp3Player>();
  m_mp3Player->playMp3(path, loops, owner, static_cast<float>(start));
  if (m_mute)
    m_mp3Player->setMute(true);
  else
    m_mp3Player->setVolume(m_volume);
  // Told last, so an owner that calls back in finds the new track in place.
  if (previous && previous != owner) previous->onTrackTaken(previousAt);
}

void JMAudioManager::stopMp3() {
  JM_LOG_INFO("JMAudioManager::stopMp3");
  // Set even without a player, so resumeAfterInterruption leaves the music off until resumeMp3 or
  // playMp3 clears it.
  m_stopped = true;
  if (m_mp3Player) m_mp3Player->stopMp3();
}

void JMAudioManager::pauseMp3() {
  JM_LOG_INFO("JMAudioManager::pauseMp3");
  if (m_mp3Player) m_mp3Player->pauseMp3();
}

void JMAudioManager::resumeMp3() {
  m_stopped = false;
  if (m_mp3Player) m_mp3Player->resumeMp3();
}

void JMAudioManager::setMp3Mute(bool mute) {
  m_mute = mute;
  if (m_mp3Player) m_mp3Player->setMute(mute);
}

void JMAudioManager::setMp3Volume(float volume) {
  m_volume = volume;
  if (m_mp3Player) m_mp3Player->setVolume(volume);
}

void JMAudioManager::setMp3Rate(float rate) { iosSetMp3Rate(rate); }

double JMAudioManager::getMp3CurrentTime() {
  return m_mp3Player ? m_mp3Player->getCurrentTime() : 0;
}

void JMAudioManager::setMp3CurrentTime(double seconds) {
  if (m_mp3Player) m_mp3Player->setCurrentTime(seconds);
}

bool JMAudioManager::ownsMp3(const JMAudioInterface* owner) const {
  // A null owner is turned away first; it would otherwise match a track that was stopped or has no
  // owner.
  return owner && m_mp3Player && m_mp3Player->owner() == owner;
}

double JMAudioManager::getMp3Duration() { return m_mp3Player ? m_mp3Player->getDuration() : 0; }

void JMAudioManager::delMp3Interface(JMAudioInterface* owner) {
  if (m_mp3Player) m_mp3Player->delAudioInterface(owner);
}

void JMAudioManager::resumeAfterInterruption() {
  if (!getMp3Mute() && !getMp3Stopped()) resumeMp3();
}

void JMAudioManager::suspendOutput(bool suspend) {
  // Without a current context the sound player's state queries fail, and its poll takes such a
  // sound as still playing.
  if (suspend)
    alcMakeContextCurrent(nullptr);
  else if (m_wavPlayer->hasDevice())
    m_wavPlayer->device().makeCurrent();
}

void JMAudioManager::updateWav() { m_wavPlayer->update(); }

bool JMAudioManager::soundPlaying() const { return m_wavPlayer->anyPlaying(); }

void JMAudioManager::releaseIdleWaves() { m_wavPlayer->releaseIdleWaves(); }

void JMAudioManager::stopAllAndClear() {
  m_mute = false;
  m_wavPlayer->stopAll();
  m_wavPlayer->clearAllWaves();
}

OpenALSourceInfo* JMAudioManager::playWav(JMAudioInterface* owner, const std::string& url,
                                          bool ogg, const JMAudioWavPlayer::PlayParams& params) {
  return m_wavPlayer->playAudio(owner, url, ogg, params);
}

void JMAudioManager::setWavLooping(OpenALSourceInfo* info, bool loop) {
  m_wavPlayer->setLooping(info, loop);
}

void JMAudioManager::stopWav(OpenALSourceInfo* info) { m_wavPlayer->stopAudio(info); }

void JMAudioManager::setWavVolume(OpenALSourceInfo* info, float gain) {
  m_wavPlayer->setVolume(info, gain);
}

void JMAudioManager::setWavRate(OpenALSourceInfo* info, float rate) { m_wavPlayer->setRate(info, rate); }

void JMAudioManager::delWavInterface(JMAudioInterface* owner) {
  m_wavPlayer->delAudioInterface(owner);
}

bool JMAudioManager::awaitWave(const std::string& url, JMAudioWavPlayer::WaveReady& ready) {
  return m_wavPlayer->awaitWave(url, ready);
}

void JMAudioManager::decodeWave(const std::string& url, std::shared_ptr<const unsigned char[]> bytes,
                                int32_t length, bool ogg, JMAudioWavPlayer::WaveReady ready) {
  m_wavPlayer->decodeWave(url, std::move(bytes), length, ogg, std::move(ready));
}

JMWaveInfo* JMAudioManager::findWaveInfo(const std::string& url) {
  return m_wavPlayer->findWaveInfo(url);
}

} // namespace zelo
