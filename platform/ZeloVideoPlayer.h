#pragma once
// The native video player on Linux: one local file URL at a time through a
// GStreamer playbin, whose pictures go to an appsink as RGBA and whose sound
// goes to the default audio sink (a fake sink, said once, where the machine
// has no audio device). Decoding, A/V sync and seeking are GStreamer's.
//
// Each source gets a playbin of its own, made when it is loaded: a playbin
// reused for a new source while it still sets up the old one can abort the
// process in its sinks.
//
// A player that has not played for a second parks: its pipeline stops
// (GStreamer's streaming and decoder threads end) and its bus thread ends,
// keeping its place, length and the frame it shows; a play or a seek starts
// them again from that place. A page that drops a video it no longer plays
// leaves no threads behind, whenever the collector comes.
//
// Threads: load, play, pause and the properties come from the script
// thread; isFrameUpdate and copyFrame from the render thread; a bus thread
// of the player's own watches the pipeline (ready, failed, end, idle) and
// calls the event callback there, which must only hand the name on. One
// lock guards the state the three share.
//
// Every load ends in "canplay" or "error": a load whose streaming threads
// have all stopped without a picture (half a second), or that has none after
// ten seconds, fails with the bus thread's own error.
//
// Each pipeline message is stamped, on the thread that posts it, with the
// number of the load under way; a load retires the old pipeline before it
// takes its number (the pipeline stops on the reaper's thread, its messages
// stamped as no load's from then on), so a message the bus thread reads
// late is known as the old load's and dropped. The script thread never
// waits for a pipeline to stop.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "IVideoPlayer.h"

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;
typedef struct _GstMessage GstMessage;
typedef struct _GstBuffer GstBuffer;

namespace zelo {

class ZeloVideoPlayer : public IVideoPlayer {
public:
  // Render-target types: 1 a layer over the view (not offered here), 2
  // decoded frames copied into RGBA.
  static constexpr int32_t kFrameOutput = 2;

  explicit ZeloVideoPlayer(int32_t renderTargetType = kFrameOutput);
  ~ZeloVideoPlayer() override;
  ZeloVideoPlayer(const ZeloVideoPlayer&) = delete;
  ZeloVideoPlayer& operator=(const ZeloVideoPlayer&) = delete;

  // Thread: script.
  void setEmit(EmitFunc emit) override;
  void load(const char* url, uint64_t load) override;
  void play() override;
  void pause() override;
  bool isPaused() const override;
  float getVideoWidth() const override;
  float getVideoHeight() const override;
  void setX(double x) override { m_x = x; }
  void setY(double y) override { m_y = y; }
  void setWidth(double width) override { m_width = width; }
  double getWidth() const override { return m_width; }
  void setHeight(double height) override { m_height = height; }
  double getHeight() const override { return m_height; }
  float currentTime() const override;
  void setCurrentTime(float seconds) override;
  float duration() const override;
  uint16_t getReadyState() const override;
  float getVolume() const override;
  void setVolume(float volume) override;
  void setMuted(bool muted) override;
  bool getMuted() const override;
  void setLoop(bool loop) override;
  bool getLoop() const override;
  bool autoplay() const override;
  void setAutoplay(bool on) override;

  // Thread: any. Frames the decoder has delivered since creation.
  uint64_t framesDecoded() const { return m_framesDecoded; }
  uint64_t presentedFrames() const override { return m_presented; }
  double frameMediaTime() const override { return m_frameTime; }

  // Thread: render.
  bool isFrameUpdate() const override { return m_renderTargetType == kFrameOutput; }
  void copyFrame(const FrameTarget& sizeTo) override;

  // What a pipeline's own threads reach of the player: its frames and
  // sounds while the pipeline is the player's, and the load number its bus
  // stamps on messages (0 once the pipeline is retired).
  struct Hooks {
    std::mutex mutex;
    ZeloVideoPlayer* player = nullptr;
    std::atomic<uint64_t> load{0};
    // Thread: streaming.
    void store(GstSample* sample, bool decoded);
    void heard(double end);
  };

private:
  void watchBus();
  // Thread: bus. Ends a load that can no longer answer with an error.
  void failIfStuck();
  bool openLocked(const std::string& url, uint64_t load);
  // The source it holds, ready, back at its start under a new load.
  void restartLocked(uint64_t load);
  bool makePipelineLocked();
  void dropPipelineLocked();
  void setLoadLocked(uint64_t load);
  // Thread: the owner, at its end.
  void wakeBus();
  // Thread: bus. Parks the idle player; false while it is busy.
  bool parkIfIdle();
  void startBusLocked();
  // Thread: script. A parked player prerolls at its place again.
  void wakeLocked();
  void markIdleLocked();
  // decoded: a played frame, not the one shown before playing starts.
  void storeSample(GstSample* sample, bool decoded);
  void dropFrame();
  // Where a buffer's media ends, in seconds.
  static double endOf(GstBuffer* buffer);
  static void copySample(GstSample* sample, const FrameTarget& sizeTo);
  void onReady(uint64_t load);
  void onFailed(const std::string& message, uint64_t load);
  void onEnded(uint64_t load);
  // The length once known, else NaN; the pipeline not parked.
  double knownDurationLocked() const;
  // Thread: bus, at the end. Whether the stream ended short of its length.
  bool measureEndLocked();
  void playLocked();
  void seekLocked(float seconds);
  void emit(const char* event, uint64_t load);
  void applyVolumeLocked();

  mutable std::mutex m_mutex;
  GstElement* m_pipeline = nullptr;
  GstElement* m_appsink = nullptr;
  std::shared_ptr<Hooks> m_hooks;
  std::thread m_busThread;
  std::atomic<bool> m_stopping{false};
  EmitFunc m_emitFunc;
  std::string m_curUrlStr;
  // The caller's number of the load under way.
  std::atomic<uint64_t> m_load{0};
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
  // A seek asked for before the item was ready (or while it was parked),
  // applied once it is.
  float m_pendingSeek = -1;
  bool m_failed = false;
  // Where the stream really ended, when short of its stated length; -1
  // until then.
  double m_endedAt = -1;
  bool m_parked = false;
  // Prerolling again after a park: frames wait for the pending seek.
  std::atomic<bool> m_waking{false};
  float m_parkedDuration = 0;
  std::chrono::steady_clock::time_point m_idleSince;
  // When the load under way opened its file, and since when no streaming
  // thread of it has run.
  std::chrono::steady_clock::time_point m_loadSince;
  std::optional<std::chrono::steady_clock::time_point> m_stoppedSince;
  bool m_busRunning = false;
  int32_t m_renderTargetType;
  // The newest decoded or prerolled frame, stored by the streaming thread
  // as it comes (so the appsink never holds back the end of the stream),
  // read by the render thread.
  std::mutex m_frameMutex;
  GstSample* m_latestSample = nullptr;
  std::atomic<uint64_t> m_framesDecoded{0};
  // A picture is new when its time differs from the last one stored (the
  // preroll frame comes again as the first played one).
  std::atomic<uint64_t> m_presented{0};
  std::atomic<double> m_frameTime{-1};
  // Where the newest picture and the newest sound of the source end in its
  // media time (-1: none yet), for the length a stream cut short played.
  std::atomic<double> m_frameEnd{-1};
  std::atomic<double> m_soundEnd{-1};
};

} // namespace zelo
