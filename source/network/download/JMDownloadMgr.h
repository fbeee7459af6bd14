#pragma once
// The process-wide download manager: N download threads ("download thread"),
// each a JMDataThread of query pointers owning one Curl for its whole life.
// Priority-1 downloads and POSTs go to thread 0; the others rotate over
// threads 1..N-1 (all to thread 0 when N is 1). A download never waits
// behind a long one, though: a thread whose transfer has run longer than
// JMDownloadLane::kBlockedAfterMs is passed over (for an idle thread, else
// the least loaded free one, else a new thread, up to kMaxThreads), and it
// hands the downloads queued behind it to the others the same way. As in
// browsers, one host runs on at most kPerHost threads at once: past that its
// downloads wait behind its own, so a silent host never holds another
// host's downloads.
// Completions run on the download thread; requesters that need the script
// thread post from there.
//
// Every queued download completes exactly once. A stop (stopCurTask) or a
// discard (clearAllQueues) completes the queries it drops with code 42 and
// status 0, on the download thread that pops them; queries are stamped with
// the stop and clear generations they were queued under, so a download
// queued later never revives them.
//
// Threads: requests come from the script thread and from download threads
// (a completion may queue follow-up work); init, stop and destruction from
// the main thread. The pool's recursive mutex guards the thread array.
#include "JMDataThread.h"
#include "JMDownloadTypes.h"
#include "JMDownloadUrlRules.h"
#include "_QueryDownload.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class Curl;

class JMDownloadMgr {
public:
  using DownloadThread = JMDataThread<_QueryBase*>;
  static constexpr int kStopWaitMs = 3000;
  static constexpr int kMaxThreads = 64;
  static constexpr int kPerHost = 6;

  // Thread: any; the instance is made on the first call.
  static JMDownloadMgr* getInstance();
  // Thread: main, at shutdown. The next getInstance makes a new one.
  static void delInstance();

  virtual ~JMDownloadMgr();

  // Thread: main. Starts n download threads, replacing earlier ones (their
  // queued downloads complete with code 42).
  void init(int n);

  // Thread: any. The forms queue a download; time-outs of 0 or less take
  // the process-wide defaults.
  virtual void download(const char* url, int priority, DownloadProgressFn onProgress, DownloadCompleteFn onComplete,
                        int optTimeout);
  virtual void download(const char* url, int priority, DownloadProgressFn onProgress, DownloadCompleteFn onComplete,
                        int optTimeout, int connTimeout);
  virtual void download(const char* url, int priority, DownloadProgressFn onProgress, DownloadCompleteFn onComplete,
                        int optTimeout, const std::vector<std::string>& headerLines);
  void download(const char* url, int priority, DownloadProgressFn onProgress, DownloadCompleteFn onComplete,
                const char* postData, int postLength, bool headerOnly, int optTimeout, int connTimeout,
                const std::vector<std::string>& headerLines, const char* localFile);
  // Thread: any. A download as requested; its time-outs of 0 or less take
  // the process-wide defaults.
  void download(DownloadRequest request, int priority);
  // Thread: any. Straight into localFile, resumed from its size.
  void downloadBigFile(const char* url, const char* localFile, DownloadProgressFn onProgress,
                       DownloadCompleteFn onComplete, int unused, int optTimeout);
  // Thread: any. A header-only request; the body delivered is the header text.
  void downloadGetHeader(const char* url, DownloadCompleteFn onComplete, int unused, int optTimeout);
  // Thread: any. POST on thread 0 with the default time-outs.
  void postData(const char* url, const char* data, int length, DownloadCompleteFn onComplete);
  void postData(const char* url, const char* data, int length, DownloadCompleteFn onComplete,
                const std::vector<std::string>& headerLines);

  // Thread: any. Queued to every thread; threads started later take it too.
  void setCookieFile(const char* path);
  void setProxy(const char* proxy);

  // Thread: main or script. Stops running transfers and drops everything
  // queued; waits up to kStopWaitMs for the threads to reach the stop.
  void stopCurTask();
  // Thread: main or script. Drops every queued download; a running one goes on.
  void clearAllQueues();

  // Thread: script. URL rules read by the download threads.
  void setFinalReplacePath(const char* path, const char* with) { m_rules.setFinalReplacePath(path, with); }
  void setDownloadTail(int mode, const char* text) { m_rules.setDownloadTail(mode, text); }
  void clearReplaceExt() { m_rules.clearReplaceExt(); }
  void setDownloadUnmask(const char* ext, int mask, int length) { m_rules.setDownloadUnmask(ext, mask, length); }
  void resetDownloadUnmask() { m_rules.resetDownloadUnmask(); }
  // Path replacement, tail and extension swaps back to none (a page change).
  void clearSiteRules() { m_rules.clearSiteRules(); }
  void setDownloadTryNum(int first, int second);

  // Thread: download threads.
  std::string makeFinalUrl(const std::string& url) const { return m_rules.makeFinalUrl(url); }
  void unmaskData(const std::string& url, unsigned char* data, int length) const {
    m_rules.unmaskData(url, data, length);
  }
  // Requeues the downloads waiting on the thread of lane by the rules above.
  void handOffQueued(const std::shared_ptr<JMDownloadLane>& lane);
  bool isStopped(const DownloadGenerations& generations) const;
  bool isDiscarded(const DownloadGenerations& generations) const;
  // 1 (abort) without a manager or for a stopped query; else the query's
  // progress answer, 0 without one.
  static int onTransferProgress(unsigned int total, unsigned int received, _QueryDownload* query, float speed);

  int threadCount() const;
  int stopCounter() const { return m_stopCounter.load(); }
  int16_t tryNum1() const { return m_tryNum1; }
  int16_t tryNum2() const { return m_tryNum2; }

protected:
  JMDownloadMgr() = default;

private:
  void queueDownload(DownloadRequest request, int priority, bool post);
  DownloadGenerations currentGenerations() const;
  int rotateThread(int priority);
  // movingOff: for a download moved off a held-up thread.
  int chooseThread(int priority, bool post, uint64_t host, bool movingOff);
  // The least loaded thread running a download of host or about to, or -1,
  // and how many such threads there are.
  int runningFor(uint64_t host, int* count) const;
  bool heldUp(size_t index, double now, bool unstartedHolds) const;
  int idleThread(int preferred) const;
  int leastLoadedThread(bool freeOnly, bool unstartedHolds) const;
  int addThread();
  void processQuery(DownloadThread* thread);
  void startThreads(int n);
  std::vector<std::unique_ptr<DownloadThread>> takeThreads();
  void pushToAll(const std::function<_QueryBase*()>& make);

  std::atomic<int16_t> m_tryNum1{40};
  std::atomic<int16_t> m_tryNum2{80};
  mutable std::recursive_mutex m_poolMutex;
  std::vector<std::unique_ptr<DownloadThread>> m_threads;
  std::vector<std::shared_ptr<JMDownloadLane>> m_lanes;  // one to a thread
  std::atomic<int> m_stopCounter{0};
  std::atomic<uint64_t> m_stopGeneration{0};
  std::atomic<uint64_t> m_clearGeneration{0};
  std::atomic<bool> m_threadExit{false};
  int m_nextThread = 0;
  std::string m_cookieFile;
  JMDownloadUrlRules m_rules;
};

} // namespace zelo
