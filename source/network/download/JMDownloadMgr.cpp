#include "JMDownloadMgr.h"

#include "Curl.h"
#include "JMClock.h"
#include "JMDownloadConfigInstall.h"
#include "JMDownloadSettings.h"
#include "JMLog.h"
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

std::atomic<JMDownloadMgr*>& instance() {
  static std::atomic<JMDownloadMgr*> current{nullptr};
  return current;
}

int orDefault(int seconds, const std::atomic<int>& fallback) {
  return seconds > 0 ? seconds : fallback.load(std::memory_order_relaxed);
}

} // namespace

void ignoreDownloadResult(JMBuffer&, const std::string&, const std::string&, int, int, const std::string&) {}

JMDownloadMgr* JMDownloadMgr::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!instance().load()) instance() = new JMDownloadMgr();
  return instance().load();
}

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

JMDownloadMgr::~JMDownloadMgr() {
  m_threadExit = true;
  m_stopGeneration.fetch_add(1);
  m_clearGeneration.fetch_add(1);
  for (auto& thread : takeThreads()) thread->stop();
}

void JMDownloadMgr::init(int n) {
  installDownloadConfigHooks();
  auto earlier = takeThreads();
  if (!earlier.empty()) m_clearGeneration.fetch_add(1);
  for (auto& thread : earlier) thread->stop();
  startThreads(n);
}

std::vector<std::unique_ptr<JMDownloadMgr::DownloadThread>> JMDownloadMgr::takeThreads() {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  return std::move(m_threads);
}

void JMDownloadMgr::startThreads(int n) {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  m_threads.clear();
  for (int i = 0; i < n; ++i) {
    auto thread = std::make_unique<DownloadThread>();
    thread->setName("download thread");
    DownloadThread* raw = thread.get();
    thread->start([this, raw] { processQuery(raw); });
    m_threads.push_back(std::move(thread));
  }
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
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    cookieFile = m_cookieFile;
  }
  if (usable && !cookieFile.empty()) curl.setCookieFile(cookieFile.c_str());
  _QueryBase* popped = nullptr;
  while (thread->popData(popped)) {
    std::unique_ptr<_QueryBase> query(popped);
    if (!query) continue;
    if (!usable || m_threadExit.load() || query->dropped()) {
      query->discard();
      continue;
    }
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

bool JMDownloadMgr::isStopped(const DownloadGenerations& generations) const {
  return generations.stop != m_stopGeneration.load(std::memory_order_relaxed);
}

bool JMDownloadMgr::isDiscarded(const DownloadGenerations& generations) const {
  return generations.clear != m_clearGeneration.load(std::memory_order_relaxed);
}

int JMDownloadMgr::onTransferProgress(unsigned int total, unsigned int received, _QueryDownload* query, float speed) {
  if (!instance().load(std::memory_order_relaxed) || !query || query->stopRequested()) return 1;
  const DownloadProgressFn& progress = query->request().onProgress;
  return progress ? progress(total, received, speed) : 0;
}

int JMDownloadMgr::chooseThread(int priority) {
  int count = static_cast<int>(m_threads.size());
  int index = 0;
  if (priority != 1 && count > 1) {
    m_nextThread %= count - 1;
    index = m_nextThread + 1;
  }
  ++m_nextThread;
  return index;
}

void JMDownloadMgr::queueDownload(DownloadRequest request, int priority, bool post) {
  auto query = std::make_unique<_QueryDownload>(*this, currentGenerations(), std::move(request));
  {
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    if (!m_threads.empty()) {
      int index = post ? 0 : chooseThread(priority);
      m_threads[static_cast<size_t>(index)]->pushData(query.release());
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
  if (!url) return;
  if (!*url) {
    JM_LOG_ERROR("Error! downloadMgr::download url len=0");
    return;
  }
  DownloadRequest request;
  request.url = url;
  request.onProgress = std::move(onProgress);
  request.onComplete = std::move(onComplete);
  request.headerLines = headerLines;
  request.headerOnly = headerOnly;
  if (localFile) request.localFile = localFile;
  request.optTimeout = orDefault(optTimeout, defaultOptTimeout);
  request.connTimeout = orDefault(connTimeout, defaultConnTimeout);
  if (postData && postLength > 0) request.postData.assign(postData, postData + postLength);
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
  request.optTimeout = orDefault(0, defaultOptTimeout);
  request.connTimeout = orDefault(0, defaultConnTimeout);
  if (data && length > 0) request.postData.assign(data, data + length);
  request.post = true;
  queueDownload(std::move(request), 1, true);
}

void JMDownloadMgr::pushToAll(const std::function<_QueryBase*()>& make) {
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  for (auto& thread : m_threads) thread->pushData(make());
}

void JMDownloadMgr::setCookieFile(const char* path) {
  std::string file = path ? path : "";
  std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
  m_cookieFile = file;
  pushToAll([&file] { return new _QuerySetCookieFile(file); });
}

void JMDownloadMgr::setProxy(const char* proxy) {
  std::string text = proxy ? proxy : "";
  pushToAll([&text] { return new _QuerySetProxy(text); });
}

void JMDownloadMgr::setDownloadTryNum(int first, int second) {
  m_tryNum1 = static_cast<int16_t>(first);
  m_tryNum2 = static_cast<int16_t>(second);
}

void JMDownloadMgr::stopCurTask() {
  m_stopGeneration.fetch_add(1);
  pushToAll([this] {
    m_stopCounter.fetch_add(1);
    return new _QueryWaitEmpty(m_stopCounter);
  });
  double start = tmGetCurms();
  while (m_stopCounter.load() > 0 && tmGetCurms() - start < kStopWaitMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  JM_LOG_INFO("stopCurTask end stopnum=%d", m_stopCounter.load());
}

void JMDownloadMgr::clearAllQueues() { m_clearGeneration.fetch_add(1); }

} // namespace zelo
