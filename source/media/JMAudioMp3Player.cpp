/*
 * Drives the host's music player through the bridge functions, holding just two things of its own:
 * the owner to tell when the track ends and the volume to return to after mute.
 */
#include "JMAudioMp3Player.h"

#include "JMAudioInterface.h"
#include "JMMp3Bridge.h"

namespace zelo {

void JMAudioMp3Player::playMp3(const char* path, int loops, JMAudioInterface* owner,
                               float start) {
  m_owner = owner;
  iosPlayMp3(path, loops, start);
}

void JMAudioMp3Player::delAudioInterface(JMAudioInterface* owner) {
  if (m_owner == owner) m_owner = nullptr;
}

void JMAudioMp3Player::pauseMp3() { iosPauseMp3(); }

void JMAudioMp3Player::stopMp3() {
  m_owner = nullptr;
  iosStopMp3();
}

void JMAudioMp3Player::resumeMp3() { iosResumeMp3(); }

void JMAudioMp3Player::setVolume(float volume) {
  m_volume = volume;
  iosSetMp3Volume(volume);
}

void JMAudioMp3Player::setMute(bool mute) {
  if (!mute) {
    setVolume(m_volume);
    return;
  }
  // setVolume(0) would overwrite the remembered volume, so it is put back: at 0.6, mute sends 0
  // and keeps 0.6, which unmute sends again.
  float kept = m_volume;
  setVolume(0);
  m_volume = kept;
}

void JMAudioMp3Player::onPlayEnd() {
  if (m_owner) m_owner->onPlayEnd();
}

void JMAudioMp3Player::setCurrentTime(double seconds) { iosSetMp3CurrentTime(seconds); }

double JMAudioMp3Player::getCurrentTime() { return iosGetMp3CurrentTime(); }

double JMAudioMp3Player::getDuration() { return iosGetMp3Duration(); }

} // namespace zelo
