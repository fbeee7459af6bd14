#pragma once
// One queued download: a transfer into memory or into a file, a POST or a
// header-only request. Stamped with the manager's stop and clear generations
// when queued, so a later stop or clear drops it and a later download never
// brings it back.
#include "ICurlProgress.h"
#include "JMDownloadLane.h"
#include "JMDownloadTypes.h"
#include "_QueryBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class JMDownloadMgr;

struct DownloadGenerations {
  uint64_t stop = 0;
  uint64_t clear = 0;
};

struct DownloadRequest {
  std::string url;
  std::vector<char> postData;
  bool post = false;  // a POST even when postData is empty
  bool headerOnly = false;
  int optTimeout = 0;   // seconds, already defaulted by the manager
  int connTimeout = 0;
  std::vector<std::string> headerLines;
  DownloadProgressFn onProgress;
  DownloadCompleteFn onComplete;
  std::string localFile;  // empty: into memory
  // Set by the requester once nobody wants the download: a queued one
  // completes with code 42 without starting, a running one is aborted.
  std::shared_ptr<const std::atomic<bool>> givenUp;
};

class _QueryDownload : public _QueryBase, public ICurlProgress {
public:
  _QueryDownload(JMDownloadMgr& manager, DownloadGenerations generations, DownloadRequest request);
  ~_QueryDownload() override;

  // Counts this download on the lane of the thread it is queued to.
  // Thread: the requester, before the push.
  void joinLane(std::shared_ptr<JMDownloadLane> lane);

  // Thread: the download thread, for all of these.
  bool run(Curl& curl) override;
  void discard() override;
  bool dropped() const override;
  bool stopRequested() override;
  int reportProgress(unsigned int total, unsigned int received, float speed) override;
  // A long transfer hands what waits behind it to other threads.
  void onTick() override;
  bool movable() const override { return true; }

  const DownloadGenerations& generations() const { return m_generations; }
  const DownloadRequest& request() const { return m_request; }
  const std::shared_ptr<JMDownloadLane>& lane() const { return m_lane; }

private:
  bool givenUp() const { return m_request.givenUp && m_request.givenUp->load(std::memory_order_relaxed); }
  void complete(Curl& curl, JMBuffer& body, const std::string& finalUrl);

  JMDownloadMgr& m_manager;
  DownloadGenerations m_generations;
  DownloadRequest m_request;
  std::shared_ptr<JMDownloadLane> m_lane;
};

} // namespace zelo
