#pragma once
// A native video player as the engine reaches it: one source at a time,
// its decoded frames copied out as RGBA. The host says how players are made
// (JMVideoGlue's factory) from its platform.
//
// Threads: isFrameUpdate and copyFrame come from the render thread, every
// other call from the script thread; the event callback runs on the
// player's own thread and must only hand the name on.
//
// Every load carries the caller's number and every event the number of the
// load it answers, so the caller can drop what an earlier load says.
#include <cstdint>
#include <functional>

namespace zelo {

class IVideoPlayer {
public:
  using EmitFunc = std::function<void(const char* event, uint64_t load)>;
  // Gives the block for a frame of the size asked (null: no copy).
  using FrameTarget = std::function<unsigned char*(int32_t width, int32_t height)>;

  virtual ~IVideoPlayer() = default;
  virtual void setEmit(EmitFunc emit) = 0;
  // The url it holds, ready, again: paused at its start, it answers
  // ("loadedmetadata", "canplay") again under the new number.
  virtual void load(const char* url, uint64_t load) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool isPaused() const = 0;
  virtual float getVideoWidth() const = 0;
  virtual float getVideoHeight() const = 0;
  virtual void setX(double x) = 0;
  virtual void setY(double y) = 0;
  virtual void setWidth(double width) = 0;
  virtual double getWidth() const = 0;
  virtual void setHeight(double height) = 0;
  virtual double getHeight() const = 0;
  virtual float currentTime() const = 0;
  virtual void setCurrentTime(float seconds) = 0;
  virtual float duration() const = 0;
  virtual uint16_t getReadyState() const = 0;
  virtual float getVolume() const = 0;
  virtual void setVolume(float volume) = 0;
  virtual void setMuted(bool muted) = 0;
  virtual bool getMuted() const = 0;
  virtual void setLoop(bool loop) = 0;
  virtual bool getLoop() const = 0;
  virtual bool autoplay() const = 0;
  virtual void setAutoplay(bool on) = 0;

  // Thread: any. Frames shown so far (each new picture once, the first
  // included) and the media time of the newest, in seconds (-1: none yet).
  virtual uint64_t presentedFrames() const = 0;
  virtual double frameMediaTime() const = 0;

  virtual bool isFrameUpdate() const = 0;
  // The frame the player shows as rows of 4 x width bytes: the first frame
  // once the source can play, the newest while playing, the one it stopped
  // on while paused; nothing before the first frame.
  virtual void copyFrame(const FrameTarget& sizeTo) = 0;
};

} // namespace zelo
