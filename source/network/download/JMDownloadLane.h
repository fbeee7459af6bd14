#pragma once
// What the manager knows of one download thread's work: the downloads queued
// on it or running there. A query counts itself from its queuing to its end,
// whatever that end is (run, discarded, or destroyed with the queue).
// Thread: any; the count is one atomic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

struct JMDownloadLane {
  // A download running longer than this holds up what is queued behind it.
  static constexpr double kBlockedAfterMs = 1000;

  std::atomic<int> downloads{0};
  // Monotonic milliseconds when the running download started; 0 when none.
  std::atomic<double> runningSince{0};
  // The running download's host (hostKeyOf its URL); 0 when none.
  std::atomic<uint64_t> runningHost{0};
  // The host of the download that joined the lane when it had none, until
  // that download starts; 0 otherwise.
  std::atomic<uint64_t> nextHost{0};

  // Scheme, host and port of a URL, as one number.
  static uint64_t hostKeyOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    return std::hash<std::string>()(url.substr(0, end)) | 1;
  }

  bool idle() const { return downloads.load(std::memory_order_relaxed) == 0; }
  // Downloads queued and none started: what runs next may be a silent host's.
  bool waiting() const {
    return downloads.load(std::memory_order_relaxed) > 0 && runningSince.load(std::memory_order_relaxed) == 0;
  }
  bool serves(uint64_t host) const { return runningHost.load() == host || nextHost.load() == host; }
  bool blocked(double nowMs) const {
    double since = runningSince.load(std::memory_order_relaxed);
    return since > 0 && nowMs - since > kBlockedAfterMs;
  }
};

} // namespace zelo
