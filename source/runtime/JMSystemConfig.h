#pragma once
// The process-wide record of the start URL, frame pacing and thread mode.
// Written by the host, "morixConfig" and "history"; read by the render side
// and the script runtime on their own threads, so every field is an atomic
// and the texts are copied under a lock.
#include <atomic>
#include <mutex>
#include <string>

namespace zelo {

class JMSystemConfig {
public:
  static JMSystemConfig& getInstance();

  // Thread: any.
  std::string startUrl() const;
  void setStartUrl(const std::string& url);
  std::string paramText() const;

  // Back to the values the program loads with.
  void reset();

  // Frame pacing: mode 1 no wait; 0 wait to the interval; 2 no wait while a
  // touch is more recent than the threshold, else as 0.
  std::atomic<int> limitMode{1};
  std::atomic<double> mouseFrameThreshold{2000.0};
  std::atomic<int> frameInterval{0};
  std::atomic<bool> choreographer{false};
  std::atomic<bool> useSystemFont{false};
  // 1: script on the main thread; 2: script on "JavaScript Main".
  std::atomic<int> threadMode{2};
  std::atomic<bool> localizable{false};
  // Decoded sound effects not played for this long (ms) are freed.
  std::atomic<int> soundGarbageCollectionTime{30000};
  // A run asked for a number of frames runs no more script frames than
  // that, whichever thread runs them; 0: no limit. Set by the program at
  // start and kept across reloads.
  std::atomic<int> frameLimit{0};
  // Whether the frame task may rest while the page asks for no frame (a
  // run that counts frames, or sends input or writes frames by their
  // number, keeps a steady clock). Set by the program at start.
  std::atomic<bool> frameRest{false};

private:
  JMSystemConfig() = default;

  mutable std::mutex m_mutex;
  std::string m_startUrl;
  std::string m_paramText;
};

} // namespace zelo
