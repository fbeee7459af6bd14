/*
 * Forwards music calls to the one player the host has set, held in an atomic pointer because the
 * main, script and worker threads all read it. Each call loads the pointer once and tests that
 * same copy, so a change by the host cannot slip in between the test and the use.
 */
#include "JMMp3Bridge.h"

#include "JMAudioManager.h"
#include "IMusicPlayer.h"

#include <atomic>

namespace zelo {

namespace {

std::atomic<IMusicPlayer*> g_musicPlayer{nullptr};

IMusicPlayer* hostPlayer() { return g_musicPlayer.load(); }

} // namespace

void setMusicPlayer(IMusicPlayer* player) { g_musicPlayer = player; }

// The handler goes to the player set at this moment, so setMusicPlayer has to come first.
void connectMusicEnd() {
  if (IMusicPlayer* player = hostPlayer()) player->setEndHandler(&JMAudioManager::onMusicTrackEnded);
}

uint64_t currentMusicTrack() {
  IMusicPlayer* player = hostPlayer();
  return player ? player->track() : 0;
}

// True without a player keeps JMMusicLoader::make from answering kNoSound merely because nobody
// could be asked. A null path is passed on as an empty one.
bool musicDecodes(const char* path) {
  IMusicPlayer* player = hostPlayer();
  return !player || player->canDecode(path ? path : "");
}

void iosPlayMp3(const char* path, int32_t loops, float start) {
  if (IMusicPlayer* player = hostPlayer()) player->playMp3(path ? path : "", loops, start);
}

void iosSetMp3Volume(float volume) {
  if (IMusicPlayer* player = hostPlayer()) player->setVolume(volume);
}

void iosSetMp3Rate(float rate) {
  if (IMusicPlayer* player = hostPlayer()) player->setRate(rate);
}

void iosStopMp3() {
  if (IMusicPlayer* player = hostPlayer()) player->stopMp3();
}

void iosResumeMp3() {
  if (IMusicPlayer* player = hostPlayer()) player->resumeMp3();
}

void iosPauseMp3() {
  if (IMusicPlayer* player = hostPlayer()) player->pauseMp3();
}

void iosSetMp3CurrentTime(double seconds) {
  if (IMusicPlayer* player = hostPlayer()) player->setCurrentTime(seconds);
}

double iosGetMp3CurrentTime() {
  IMusicPlayer* player = hostPlayer();
  return player ? player->getCurrentTime() : 0;
}

double iosGetMp3Duration() {
  IMusicPlayer* player = hostPlayer();
  return player ? player->getDuration() : 0;
}

} // namespace zelo
