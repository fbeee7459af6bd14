#pragma once
// The native video player on Linux: one local file URL at a time through a
// GStreamer playbin, whose pictures go to an appsink as RGBA and whose sound
// goes to the default audio sink (a fake sink, said once, where the machine
// has no audio device). Decoding, A/V sync and seeking are GStreamer's.
//
// Threads: load, play, pause and the properties come from the script
// thread; isFrameUpdate and copyFrame from the render thread; a bus thread
// of the player's own watches the pipeline (ready, failed, end) and calls
// the event callback there, which must only hand the name on. One lock
// guards the state the three share.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

namespace zelo {

class ZeloVideoPlayer {
public:
  using EmitFunc = std::function<void(const char* event)>;
  // Render-target types: 1 a layer over the view (not offered here), 2
  // decoded frames copied into RGBA.
  static constexpr int32_t kFrameOutput = 2;

  explicit ZeloVideoPlayer(int32_t renderTargetType = kFrameOutput);
  ~ZeloVideoPlayer();
  ZeloVideoPlayer(const ZeloVideoPlayer&) = delete;
  ZeloVideoPlayer& operator=(const ZeloVideoPlayer&) = delete;

  // Thread: script.
  void setEmit(EmitFunc emit);
  void load(const char* url);
  void play();
  void pause();
  bool isPaused() const;
  float getVideoWidth() const;
  float getVideoHeight() const;
  void setX(double x) { m_x = x; }
  void setY(double y) { m_y = y; }
  void setWidth(double width) { m_width = width; }
  double getWidth() const { return m_width; }
  void setHeight(double height) { m_height = height; }
  double getHeight() const { return m_height; }
  float currentTime() const;
  void setCurrentTime(float seconds);
  float duration() const;
  uint16_t getReadyState() const;
  float getVolume() const;
  void setVolume(float volume);
  void setMuted(bool muted);
  bool getMuted() const;
  void setLoop(bool loop);
  bool getLoop() const;
  bool autoplay() const;
  void setAutoplay(bool on);

  // Thread: any. Frames the decoder has delivered since creation.
  uint64_t framesDecoded() const { return m_framesDecoded; }

  // Thread: render.
  bool isFrameUpdate() const { return m_renderTargetType == kFrameOutput; }
  // Copies the newest frame for the player's time as RGBA rows of 4 x width
  // bytes into the block sizeTo gives for the frame's size (null: no
  // copy); nothing while paused or before the first frame.
  using FrameTarget = std::function<unsigned char*(int32_t width, int32_t height)>;
  void copyFrame(const FrameTarget& sizeTo);

private:
  void watchBus();
  void storeSample(GstSample* sample);
  static void copySample(GstSample* sample, const FrameTarget& sizeTo);
  void onReady();
  void onFailed(const std::string& message);
  void onEnded();
  void playLocked();
  void seekLocked(float seconds);
  void emit(const char* event);
  void applyVolumeLocked();

  mutable std::mutex m_mutex;
  GstElement* m_pipeline = nullptr;
  GstElement* m_appsink = nullptr;
  std::thread m_busThread;
  std::atomic<bool> m_stopping{false};
  EmitFunc m_emitFunc;
  std::string m_curUrlStr;
  bool m_hasItem = false;
  float m_videoWidth = 0;
  float m_videoHeight = 0;
  uint16_t m_readyState = 0;
  std::atomic<double> m_width{0}, m_height{0}, m_x{0}, m_y{0};
  bool m_isLoop = false;
  bool m_isEnded = false;
  bool m_isMuted = false;
  bool m_playing = false;
  float m_volume = 1.0f;
  bool m_autoplay = false;
  // A seek asked for before the item was ready, applied once it is.
  float m_pendingSeek = -1;
  int32_t m_renderTargetType;
  // The newest decoded frame, stored by the streaming thread as it comes
  // (so the appsink never holds back the end of the stream), read by the
  // render thread.
  std::mutex m_frameMutex;
  GstSample* m_latestSample = nullptr;
  std::atomic<uint64_t> m_framesDecoded{0};
};

} // namespace zelo
