/*
 * Spreads download requests over a pool of threads and runs them there one at a time. Each request
 * form fills a DownloadRequest and passes it to queueDownload, which picks a thread with
 * chooseThread, counts the query on that thread's lane and pushes it; processQuery then pops and
 * runs it. m_threads and m_lanes are parallel arrays, changed together under m_poolMutex. Stopping
 * and clearing do not touch the queues: they raise generation counters, and queries stamped with
 * an older value count as dropped.
 */
#include "JMDownloadMgr.h"

#include "Curl.h"
#include "JMClock.h"
#include "JMDownloadConfigInstall.h"
#include "JMDownloadSettings.h"
#include "JMLog.h"
#include "JMProgramStop.h"
#include "_QuerySetCookieFile.h"
#include "_QuerySetProxy.h"
#include "_QueryWaitEmpty.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace zelo {

namespace {

std::mutex& instanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Atomic because onTransferProgress reads it without taking instanceMutex.
std::atomic<JMDownloadMgr*>& instance() {
  static std::atomic<JMDownloadMgr*> current{nullptr};
  return current;
}

int orDefault(int seconds, const std::atomic<int>& fallback) {
  return seconds > 0 ? seconds : fallback.load(std::memory_order_relaxed);
}

} // namespace

void ignoreDownloadResult(JMBuffer&, const std::string&, const std::string&, int, int, const std::string&) {}

// The test and the creation share one lock, so two threads asking at once get the same manager.
JMDownloadMgr* JMDownloadMgr::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!instance().load()) instance() = new JMDownloadMgr();
  return instance().load();
}

// The pointer becomes null before the delete, so onTransferProgress already answers 1 for
// transfers still running. A second call finds null and deletes nothing.
void JMDownloadMgr::delInstance() {
  JMDownloadMgr* going = nullptr;
  {
    std::lock_guard<std::mutex> lock(instanceMutex());
    going = instance().exchange(nullptr);
  }
  // Outside the lock: completions that run while the threads wind down may
  // still ask for the instance.
  delete going;
}

// The flag and both generations change before any thread is stopped, so queries popped from then
// on are discarded instead of run.
JMDownloadMgr::~JMDownloadMgr() {
  m_threadExit = true;
  m_stopGeneration.fetch_add(1);
  m_clearGeneration.fetch_add(1);
  for (auto& thread : takeThreads()) thread->stop();
}

// Only the clear generation is raised, so queued downloads of the earlier threads are dropped
// without marking a running one as stopped. The threads are stopped outside m_poolMutex because a
// completion on one of them may need it to queue more work.
void JMDownloadMgr::init(int n) {
  installDownloadConfigHooks();
  auto earlier = takeThreads();
  if (!earlier.empty()) m_clearGeneration.fetch_add(1);
  for (auto& thread : earlier) thread->stop();
  startThreads(n);
}

// Moving the vector out leaves the pool empty, so a download queued meanwhile finds no thread and
// is discarded at once.
std::vector<std::unique_ptr<JMDownloadMgr::DownloadThread>> JMDownloadMgr::takeThreads() {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  m_lanes.clear();
  return std::move(m_threads);
}

void JMDownloadMgr::startThreads(int n) {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  m_threads.clear();
  m_lanes.clear();
  for (int i = 0; i < n; ++i) addThread();
}

// The thread and its lane must land at the same index, which is returned. The new thread may start
// before it is in the array, but processQuery first waits for m_poolMutex; raw stays valid because
// moving the unique_ptr does not move the object.
int JMDownloadMgr::addThread() {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  auto thread = std::make_unique<DownloadThread>();
  thread->setName("download thread");
  DownloadThread* raw = thread.get();
  thread->start([this, raw] { processQuery(raw); });
  m_threads.push_back(std::move(thread));
  m_lanes.push_back(std::make_shared<JMDownloadLane>());
  return static_cast<int>(m_threads.size()) - 1;
}

int JMDownloadMgr::threadCount() const {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  return static_cast<int>(m_threads.size());
}

// Thread: the download thread. Runs until its data thread is stopped and its
// queue is empty; after a stop request everything left is dropped.
void JMDownloadMgr::processQuery(DownloadThread* thread) {
  Curl curl;
  bool usable = curl.initHandle();
  if (!usable) std::printf("Curl init failed, thread exit\n");
  std::string cookieFile;
  {
    // A thread started after setCookieFile had no query queued to it for the file, so it picks the
    // path up here.
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    cookieFile = m_cookieFile;
  }
  if (usable && !cookieFile.empty()) curl.setCookieFile(cookieFile.c_str());
  _QueryBase* popped = nullptr;
  while (thread->popData(popped)) {
    std::unique_ptr<_QueryBase> query(popped);
    if (!query) continue;
    // A thread whose Curl failed keeps draining its queue, so that requesters are answered instead
    // of waiting for good.
    if (!usable || m_threadExit.load() || query->dropped() || programStopping()) {
      query->discard();
      continue;
    }
    // A false result means try the same query again; nothing else on this thread runs until it
    // returns true.
    while (!query->run(curl)) {
      JM_LOG_INFO("processQuery 再次尝试");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  curl.cleanup();
}

DownloadGenerations JMDownloadMgr::currentGenerations() const {
  return DownloadGenerations{m_stopGeneration.load(), m_clearGeneration.load()};
}

// Any later stop makes the stamps differ: a query queued at generation 3 is stopped once
// stopCurTask raises it to 4, while one queued afterwards carries 4 and runs.
bool JMDownloadMgr::isStopped(const DownloadGenerations& generations) const {
  return generations.stop != m_stopGeneration.load(std::memory_order_relaxed);
}

bool JMDownloadMgr::isDiscarded(const DownloadGenerations& generations) const {
  return generations.clear != m_clearGeneration.load(std::memory_order_relaxed);
}

int JMDownloadMgr::onTransferProgress(unsigned int total, unsigned int received, _QueryDownload* query, float speed) {
  if (!instance().load(std::memory_order_relaxed) || !query || query->stopRequested() || programStopping()) return 1;
  const DownloadProgressFn& progress = query->request().onProgress;
  return progress ? progress(total, received, speed) : 0;
}

// With 4 threads and priority 0, successive calls give 1, 2, 3, 1. Priority 1 gives 0 but still
// advances the rotation. The modulo is taken on each call, so threads added later join in.
// m_nextThread is a plain int and relies on the pool's mutex.
int JMDownloadMgr::rotateThread(int priority) {
  int count = static_cast<int>(m_threads.size());
  int index = 0;
  if (priority != 1 && count > 1) {
    m_nextThread %= count - 1;
    index = m_nextThread + 1;
  }
  ++m_nextThread;
  return index;
}

// Thread: any, under the pool's mutex.
int JMDownloadMgr::chooseThread(int priority, bool post, uint64_t host, bool movingOff) {
  // Needs at least one lane; both callers make sure of that. The choices go from cheapest to last
  // resort: the preferred thread, an idle one, a free one with the shortest queue, a new thread,
  // and finally a held-up one.
  int sameHost = 0;
  int own = runningFor(host, &sameHost);
  // At the limit the host's own least loaded thread takes the download, even for a POST or
  // priority 1.
  if (sameHost >= kPerHost) return own;
  // A POST prefers thread 0 without moving the rotation.
  int preferred = post ? 0 : rotateThread(priority);
  double now = tmGetCurms();
  // Work already queued on the preferred thread does not rule it out, as long as that thread is
  // not held up.
  if (!heldUp(static_cast<size_t>(preferred), now, movingOff)) return preferred;
  int idle = idleThread(preferred);
  if (idle >= 0) return idle;
  int free = leastLoadedThread(true, movingOff);
  if (free >= 0) return free;
  if (static_cast<int>(m_threads.size()) < kMaxThreads) {
    JM_LOG_INFO("JMDownloadMgr::chooseThread every download thread is held up, starting thread %d",
                static_cast<int>(m_threads.size()));
    return addThread();
  }
  // The pool is full and every thread is held up: waiting behind the same host keeps other hosts'
  // queues shorter.
  return own >= 0 ? own : leastLoadedThread(false, false);
}

// Held up: running longer than a second, or just started on a host whose
// downloads already hold up another thread (a silent host's next one). For
// downloads moved off a held-up thread, also a thread holding downloads it
// has not started: what it runs first may be the silent host's too, and
// behind it they would wait again.
bool JMDownloadMgr::heldUp(size_t index, double now, bool unstartedHolds) const {
  const JMDownloadLane& lane = *m_lanes[index];
  // A download started at 5000 ms is not yet blocked at 6000 but is at 6001, since the age must
  // exceed kBlockedAfterMs.
  if (lane.blocked(now) || (unstartedHolds && lane.waiting())) return true;
  uint64_t host = lane.runningHost.load();
  if (host == 0) return false;
  for (const auto& other : m_lanes)
    if (other.get() != &lane && other->runningHost.load() == host && other->blocked(now)) return true;
  return false;
}

// Counts lanes, not downloads: several downloads of one host queued on one thread count once. On
// equal loads the lower index wins.
int JMDownloadMgr::runningFor(uint64_t host, int* count) const {
  int best = -1;
  *count = 0;
  for (size_t i = 0; i < m_lanes.size(); ++i) {
    const JMDownloadLane& lane = *m_lanes[i];
    if (!lane.serves(host)) continue;
    ++*count;
    if (best < 0 || lane.downloads.load() < m_lanes[static_cast<size_t>(best)]->downloads.load())
      best = static_cast<int>(i);
  }
  return best;
}

// The lane is found by pointer because init may have replaced the pool since the caller joined it;
// an unknown lane then means there is nothing to move.
void JMDownloadMgr::handOffQueued(const std::shared_ptr<JMDownloadLane>& lane) {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  size_t from = 0;
  while (from < m_lanes.size() && m_lanes[from] != lane) ++from;
  if (from == m_lanes.size()) return;
  // Queries that are not movable stay where they are. The cast below relies on only downloads
  // calling themselves movable.
  auto waiting = m_threads[from]->takeQueued([](_QueryBase* query) { return query && query->movable(); });
  for (_QueryBase* query : waiting) {
    auto* download = static_cast<_QueryDownload*>(query);
    // Priority 0 is used whatever the request first asked for, while a POST still prefers thread
    // 0. The result is an index because chooseThread may add a thread and so reallocate both
    // arrays. It can name the old thread again, for example when the host is at kPerHost.
    size_t to = static_cast<size_t>(
        chooseThread(0, download->request().post, JMDownloadLane::hostKeyOf(download->request().url), true));
    download->joinLane(m_lanes[to]);
    m_threads[to]->pushData(query);
  }
}

// The ordinary threads first, so thread 0 stays free for priority work.
int JMDownloadMgr::idleThread(int preferred) const {
  // With 4 lanes and preferred 2 the order is 3, 1, 2, and then 0. Idle means nothing queued and
  // nothing running.
  int count = static_cast<int>(m_lanes.size());
  for (int step = 1; step <= count; ++step) {
    int index = (preferred + step) % count;
    if (index != 0 && m_lanes[static_cast<size_t>(index)]->idle()) return index;
  }
  return m_lanes[0]->idle() ? 0 : -1;
}

// With freeOnly, -1 says every thread is held up; without it, any non-empty pool gives an index.
int JMDownloadMgr::leastLoadedThread(bool freeOnly, bool unstartedHolds) const {
  double now = tmGetCurms();
  int best = -1;
  for (size_t i = 0; i < m_lanes.size(); ++i) {
    if (freeOnly && heldUp(i, now, unstartedHolds)) continue;
    if (best < 0 || m_lanes[i]->downloads.load() < m_lanes[static_cast<size_t>(best)]->downloads.load())
      best = static_cast<int>(i);
  }
  return best;
}

void JMDownloadMgr::queueDownload(DownloadRequest request, int priority, bool post) {
  // Stamped before the pool's lock is taken, so a stop or clear that comes between here and the
  // push still drops this download.
  auto query = std::make_unique<_QueryDownload>(*this, currentGenerations(), std::move(request));
  // A stopping program starts no download: the requester hears it failed.
  if (programStopping()) return query->discard();
  {
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    if (!m_threads.empty()) {
      size_t index =
          static_cast<size_t>(chooseThread(priority, post, JMDownloadLane::hostKeyOf(query->request().url), false));
      // Joined before the push: once the query is in the queue its thread may run and delete it,
      // so it must not be touched afterwards.
      query->joinLane(m_lanes[index]);
      m_threads[index]->pushData(query.release());
      return;
    }
  }
  // No thread will ever run it: the requester still hears back.
  query->discard();
}

void JMDownloadMgr::download(const char* url, int priority, DownloadProgressFn onProgress,
                             DownloadCompleteFn onComplete, const char* postData, int postLength, bool headerOnly,
                             int optTimeout, int connTimeout, const std::vector<std::string>& headerLines,
                             const char* localFile) {
  // A null URL queues nothing, and onComplete is not called.
  if (!url) return;
  DownloadRequest request;
  request.url = url;
  request.onProgress = std::move(onProgress);
  request.onComplete = std::move(onComplete);
  request.headerLines = headerLines;
  request.headerOnly = headerOnly;
  if (localFile) request.localFile = localFile;
  request.optTimeout = optTimeout;
  request.connTimeout = connTimeout;
  // The bytes are copied, so the caller's buffer may go once this returns. The download still
  // picks its thread by priority, as it is queued with post false.
  if (postData && postLength > 0) request.postData.assign(postData, postData + postLength);
  download(std::move(request), priority);
}

// An empty URL is logged and not queued, so onComplete does not run for it either.
void JMDownloadMgr::download(DownloadRequest request, int priority) {
  if (request.url.empty()) {
    JM_LOG_ERROR("Error! downloadMgr::download url len=0");
    return;
  }
  request.optTimeout = orDefault(request.optTimeout, defaultOptTimeout);
  request.connTimeout = orDefault(request.connTimeout, defaultConnTimeout);
  queueDownload(std::move(request), priority, false);
}

void JMDownloadMgr::download(const char* url, int priority, DownloadProgressFn onProgress,
                             DownloadCompleteFn onComplete, int optTimeout) {
  download(url, priority, std::move(onProgress), std::move(onComplete), nullptr, 0, false, optTimeout, 0, {},
           nullptr);
}

void JMDownloadMgr::download(const char* url, int priority, DownloadProgressFn onProgress,
                             DownloadCompleteFn onComplete, int optTimeout, int connTimeout) {
  download(url, priority, std::move(onProgress), std::move(onComplete), nullptr, 0, false, optTimeout,
           connTimeout, {}, nullptr);
}

void JMDownloadMgr::download(const char* url, int priority, DownloadProgressFn onProgress,
                             DownloadCompleteFn onComplete, int optTimeout,
                             const std::vector<std::string>& headerLines) {
  download(url, priority, std::move(onProgress), std::move(onComplete), nullptr, 0, false, optTimeout, 0,
           headerLines, nullptr);
}

void JMDownloadMgr::downloadBigFile(const char* url, const char* localFile, DownloadProgressFn onProgress,
                                    DownloadCompleteFn onComplete, int, int optTimeout) {
  download(url, 0, std::move(onProgress), std::move(onComplete), nullptr, 0, false, optTimeout, 0, {}, localFile);
}

void JMDownloadMgr::downloadGetHeader(const char* url, DownloadCompleteFn onComplete, int, int optTimeout) {
  // The progress function returns 0 so that the transfer goes on.
  download(url, 0, [](unsigned int, unsigned int, float) { return 0; }, std::move(onComplete), nullptr, 0, true,
           optTimeout, 0, {}, nullptr);
}

void JMDownloadMgr::postData(const char* url, const char* data, int length, DownloadCompleteFn onComplete) {
  postData(url, data, length, std::move(onComplete), {});
}

void JMDownloadMgr::postData(const char* url, const char* data, int length, DownloadCompleteFn onComplete,
                             const std::vector<std::string>& headerLines) {
  if (!url) return;
  DownloadRequest request;
  request.url = url;
  request.onComplete = std::move(onComplete);
  request.headerLines = headerLines;
  // Passing 0 always yields the default. The time-outs are filled in here because a POST goes
  // straight to queueDownload, past the download form that does it for the others.
  request.optTimeout = orDefault(0, defaultOptTimeout);
  request.connTimeout = orDefault(0, defaultConnTimeout);
  if (data && length > 0) request.postData.assign(data, data + length);
  request.post = true;
  queueDownload(std::move(request), 1, true);
}

// make runs once per thread, because each popped query is deleted by the thread that took it and
// so cannot be shared.
void JMDownloadMgr::pushToAll(const std::function<_QueryBase*()>& make) {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  for (auto& thread : m_threads) thread->pushData(make());
}

void JMDownloadMgr::setCookieFile(const char* path) {
  std::string file = path ? path : "";
  // Held across both steps, so a thread being added either reads the new path at its start or gets
  // the query. pushToAll locks again, which the recursive mutex allows.
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  m_cookieFile = file;
  pushToAll([&file] { return new _QuerySetCookieFile(file); });
}

void JMDownloadMgr::setProxy(const char* proxy) {
  std::string text = proxy ? proxy : "";
  pushToAll([&text] { return new _QuerySetProxy(text); });
}

// Kept in 16 bits, so values above 32767 do not survive: 70000 would typically become 4464.
void JMDownloadMgr::setDownloadTryNum(int first, int second) {
  m_tryNum1 = static_cast<int16_t>(first);
  m_tryNum2 = static_cast<int16_t>(second);
}

void JMDownloadMgr::stopCurTask() {
  // Raised before the markers are queued, so everything ahead of them already counts as stopped.
  m_stopGeneration.fetch_add(1);
  pushToAll([this] {
    // Raised before the marker is pushed, so a thread that reaches it at once finds its own count
    // in place.
    m_stopCounter.fetch_add(1);
    return new _QueryWaitEmpty(m_stopCounter);
  });
  double start = tmGetCurms();
  // The pool's mutex is free again here, so completions on the download threads can still queue
  // work. With no threads the counter gains nothing to wait for, and after kStopWaitMs the wait
  // ends whatever the counter says.
  while (m_stopCounter.load() > 0 && tmGetCurms() - start < kStopWaitMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  JM_LOG_INFO("stopCurTask end stopnum=%d", m_stopCounter.load());
}

// Returns at once; the queries stay in their queues until their threads pop and discard them.
void JMDownloadMgr::clearAllQueues() { m_clearGeneration.fetch_add(1); }

} // namespace zelo
