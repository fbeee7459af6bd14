#include "JMMp3Bridge.h"

#include "JMAudioManager.h"
#include "JMMp3Player.h"

#include <atomic>

namespace zelo {

namespace {

std::atomic<JMMp3Player*> g_musicPlayer{nullptr};

JMMp3Player* hostPlayer() { return g_musicPlayer.load(); }

} // namespace

void setMusicPlayer(JMMp3Player* player) { g_musicPlayer = player; }

void connectMusicEnd() {
  if (JMMp3Player* player = hostPlayer()) player->setEndHandler(&JMAudioManager::onMusicTrackEnded);
}

uint64_t currentMusicTrack() {
  JMMp3Player* player = hostPlayer();
  return player ? player->track() : 0;
}

void iosPlayMp3(const char* path, int32_t loops, float start) {
  if (JMMp3Player* player = hostPlayer()) player->playMp3(path ? path : "", loops, start);
}

void iosSetMp3Volume(float volume) {
  if (JMMp3Player* player = hostPlayer()) player->setVolume(volume);
}

void iosStopMp3() {
  if (JMMp3Player* player = hostPlayer()) player->stopMp3();
}

void iosResumeMp3() {
  if (JMMp3Player* player = hostPlayer()) player->resumeMp3();
}

void iosPauseMp3() {
  if (JMMp3Player* player = hostPlayer()) player->pauseMp3();
}

void iosSetMp3CurrentTime(double seconds) {
  if (JMMp3Player* player = hostPlayer()) player->setCurrentTime(seconds);
}

double iosGetMp3CurrentTime() {
  JMMp3Player* player = hostPlayer();
  return player ? player->getCurrentTime() : 0;
}

double iosGetMp3Duration() {
  JMMp3Player* player = hostPlayer();
  return player ? player->getDuration() : 0;
}

} // namespace zelo
