#pragma once
// The music player of one track: remembers whom to tell when the track ends
// and the volume to restore after mute, and drives the host's player through
// the music bridge. Thread: script.
#include "JMMp3Interface.h"

namespace zelo {

class JMAudioMp3Player : public JMMp3Interface {
public:
  void playMp3(const char* path, int loops, JMAudioInterface* owner, float start) override;
  void delAudioInterface(JMAudioInterface* owner) override;
  void pauseMp3() override;
  void stopMp3() override;
  void resumeMp3() override;
  void setVolume(float volume) override;
  void setMute(bool mute) override;
  void onPlayEnd() override;
  void setCurrentTime(double seconds) override;
  double getCurrentTime() override;
  double getDuration() override;
  // Whom the current track belongs to (null: nobody or stopped).
  JMAudioInterface* owner() const { return m_owner; }

private:
  JMAudioInterface* m_owner = nullptr;
  float m_volume = 1.0f;
};

} // namespace zelo
