#pragma once
// What a transfer asks of the query it runs for, from libcurl's progress
// callback on the download thread.
namespace zelo {

class ICurlProgress {
public:
  virtual ~ICurlProgress() = default;
  // True when the query has been stopped; the transfer aborts with code 42.
  // Thread: the download thread running the transfer.
  virtual bool stopRequested() = 0;
  // Counts include the bytes already on disk of a resumed download; speed is
  // KiB per second since the transfer started. Non-zero aborts (code 42).
  // Thread: the download thread running the transfer.
  virtual int reportProgress(unsigned int total, unsigned int received, float speed) = 0;
  // Every progress tick, answer or not. Thread: as above.
  virtual void onTick() {}
};

} // namespace zelo
