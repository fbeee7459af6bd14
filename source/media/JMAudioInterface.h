#pragma once
// Something that plays sounds and wants to hear when one ends.
namespace zelo {

class JMAudioInterface {
public:
  virtual ~JMAudioInterface() = default;
  // Thread: script for sound effects; music ends arrive as the music player
  // says.
  virtual void onPlayEnd() = 0;
  // Thread: script. The one music track went to another owner: this
  // owner's track stopped where it was, seconds in.
  virtual void onTrackTaken(double seconds) { (void)seconds; }
  // Thread: script. OpenAL refused to start a sound effect this owner asked
  // for; it plays nothing and will not end.
  virtual void onPlayFailed() {}
};

} // namespace zelo
