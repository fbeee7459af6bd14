#pragma once
// The music bridge: each function reaches the host's single music player
// and does nothing, or answers 0, without one. Thread: script.
#include <cstdint>

namespace zelo {

class IMusicPlayer;

// Thread: main. The host gives its music player as it starts and takes it
// back (null) before the player goes.
void setMusicPlayer(IMusicPlayer* player);

// Thread: main, as the engine starts. The host player's end notices go to
// the audio manager, which hands them to the script thread.
void connectMusicEnd();

// Thread: any. The number of the host player's last track, 0 without one.
uint64_t currentMusicTrack();

// Thread: any. Whether the host player can decode the file (true without
// a player: nothing then tells).
bool musicDecodes(const char* path);

void iosPlayMp3(const char* path, int32_t loops, float start);
void iosSetMp3Volume(float volume);
void iosSetMp3Rate(float rate);
void iosStopMp3();
void iosResumeMp3();
void iosPauseMp3();
void iosSetMp3CurrentTime(double seconds);
double iosGetMp3CurrentTime();
double iosGetMp3Duration();

} // namespace zelo
