#pragma once
// The host's music player on Linux: one track at a time from a local file,
// streamed through one OpenAL source of its own in whichever OpenAL context
// is current when the first track starts (the sound effects' context).
//
// Threads: every call comes from the script thread; a streaming thread
// refills the source and notices the natural end of a track. The end
// handler runs on the streaming thread with the number of the track that
// ended; it must only post. One lock guards the state both threads touch.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "IMusicPlayer.h"

namespace zelo {

class JMMusicDecoder;

class JMMp3Player : public IMusicPlayer {
public:
  JMMp3Player();
  ~JMMp3Player() override;
  JMMp3Player(const JMMp3Player&) = delete;
  JMMp3Player& operator=(const JMMp3Player&) = delete;

  // times -1 repeats for ever, 0 plays once, n plays n + 1 times. A file
  // that cannot be opened plays nothing and never ends; position and
  // duration then read 0.
  void playMp3(const std::string& path, int times, float currentTime) override;
  bool canDecode(const std::string& path) override;
  void stopMp3() override;   // keeps the position; resume plays on from it
  void pauseMp3() override;
  void resumeMp3() override; // after a natural end, from the start again
  void setCurrentTime(double seconds) override;
  double getCurrentTime() override;
  double getDuration() override;
  void setVolume(float volume) override;
  void setRate(float rate) override;
  // Waits for a handler call in progress, so after clearing it no call
  // is running or will run.
  void setEndHandler(EndHandler handler) override;
  // The number of the last track started.
  uint64_t track() const override { return m_track.load(); }

private:
  enum class State { Idle, Playing, Paused, Stopped, Ended };
  struct Queued {
    uint32_t buffer;
    int64_t startFrame;
  };

  void run();
  void streamLocked();
  bool fillLocked(uint32_t buffer);
  void clearQueueLocked();
  void startAtLocked(int64_t frame, bool play = true);
  double positionLocked();
  double durationLocked() const;
  bool ensureSourceLocked();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::unique_ptr<JMMusicDecoder> m_decoder;
  std::deque<Queued> m_queued;
  std::deque<uint32_t> m_freeBuffers;
  uint32_t m_source = 0;
  State m_state = State::Idle;
  int m_loopsLeft = 0;
  int64_t m_decodeFrame = 0;
  bool m_decodeDone = false;
  bool m_decodeFailed = false;
  // Where the track's decoding really ended, when short of the length its
  // header gave; 0 until then.
  int64_t m_endFrames = 0;
  double m_heldPosition = 0;
  float m_volume = 1.0f;
  float m_rate = 1.0f;
  std::mutex m_handlerLock; // taken before m_lock, never inside it
  EndHandler m_endHandler;
  std::atomic<uint64_t> m_track{0};
  bool m_quit = false;
  std::thread m_thread;
};

} // namespace zelo
