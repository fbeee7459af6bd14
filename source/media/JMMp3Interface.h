/*
 * A purely abstract contract: an implementation must define every call but the destructor before
 * it can be created.
 */
#pragma once
// The engine's music player, one track at a time.
namespace zelo {

class JMAudioInterface;

class JMMp3Interface {
public:
  // Virtual, so deleting a player through this type runs the implementation's own destructor.
  virtual ~JMMp3Interface() = default;
  virtual void playMp3(const char* path, int loops, JMAudioInterface* owner, float start) = 0;
  virtual void delAudioInterface(JMAudioInterface* owner) = 0;
  virtual void pauseMp3() = 0;
  virtual void stopMp3() = 0;
  virtual void resumeMp3() = 0;
  virtual void setVolume(float volume) = 0;
  virtual void setMute(bool mute) = 0;
  virtual void onPlayEnd() = 0;
  virtual void setCurrentTime(double seconds) = 0;
  virtual double getCurrentTime() = 0;
  virtual double getDuration() = 0;
};

} // namespace zelo
