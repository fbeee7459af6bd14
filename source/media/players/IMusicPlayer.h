#pragma once
// The host's music player as the engine reaches it: one track at a time.
// The host makes one from its platform and hands it to the music bridge.
//
// Threads: every call comes from the script thread, track from any; the
// end handler runs on the player's own thread and must only post.
#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

class IMusicPlayer {
public:
  using EndHandler = std::function<void(uint64_t track)>;

  virtual ~IMusicPlayer() = default;
  // times -1 repeats for ever, 0 plays once, n plays n + 1 times.
  virtual void playMp3(const std::string& path, int times, float currentTime) = 0;
  // Thread: any. Whether the file opens and its first frames decode to sound.
  virtual bool canDecode(const std::string& path) = 0;
  virtual void stopMp3() = 0;
  virtual void pauseMp3() = 0;
  virtual void resumeMp3() = 0;
  virtual void setCurrentTime(double seconds) = 0;
  virtual double getCurrentTime() = 0;
  virtual double getDuration() = 0;
  virtual void setVolume(float volume) = 0;
  // Media seconds per second: the track's pitch follows, as a tape's does.
  virtual void setRate(float rate) = 0;
  // After clearing it no call of the old handler is running or will run.
  virtual void setEndHandler(EndHandler handler) = 0;
  // The number of the last track started.
  virtual uint64_t track() const = 0;
};

} // namespace zelo
