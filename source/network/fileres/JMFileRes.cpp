/*
 * Loads the bytes behind one URL and hands them to the listeners. A file URL is read inside the
 * load call; otherwise the current cache is asked first, and a download starts on a miss or when
 * there is no cache. Success runs through deliver, which unwraps the bytes and sets kDataReady,
 * then kDone; failure runs through onLoadError and sets kError. Posted tasks depend on m_token,
 * and a download's answer must also match m_downloadNumber. m_downloading keeps repeated loads
 * from starting parallel downloads, while m_tickets decides when a running one may be abandoned.
 */
#include "JMFileRes.h"

#include "IMorixThreadCmdMgr.h"
#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMDownloadMgr.h"
#include "JMFileResDownload.h"
#include "JMFileResManager.h"
#include "JMFileUtil.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JMResourceScrambler.h"
#include "JMServerFileCache.h"
#include "JSMorixConfig.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelo {

namespace {

// Atomic because unwrap may read it from any thread.
std::atomic<JMFileDataHandler> dataHandler{nullptr};

// Runs the task on the script thread (here and now without one to post to),
// only while the resource's token lives.
void postWhileAlive(IMorixThreadCmdMgr* target, JSCallbackWeakRef weak, std::function<void()> task) {
  // The token is tested when the task runs, not when it is posted, so a resource destroyed in
  // between is never touched.
  auto guarded = [weak = std::move(weak), task = std::move(task)] {
    if (!weak.expired()) task();
  };
  if (target)
    target->postToScriptThread(guarded);
  else
    guarded();
}

} // namespace

void setFileDataHandler(JMFileDataHandler handler) { dataHandler = handler; }

JMFileRes::JMFileRes(JMDownloadMgr* downloads, JMFileResManager* manager)
    : m_downloads(downloads), m_manager(manager) {}

JMFileRes::~JMFileRes() {
  m_buffer.reset();
  m_length = 0;
  m_token.reset();
}

// A load that finds a download under way does not start another, so a reload during a download
// adds no request.
bool JMFileRes::reload() {
  load(m_url.c_str());
  return true;
}

// Zero or a negative value keeps the earlier setting. startDownload copies both values into its
// request, so a change reaches only later downloads.
void JMFileRes::setTimeouts(int connTimeout, int optTimeout) {
  if (connTimeout > 0) m_connTimeout = connTimeout;
  if (optTimeout > 0) m_optTimeout = optTimeout;
}

std::string JMFileRes::normalizeUrl(const JMUrl& parsed, const JMFileResManager* manager) {
  std::string last = parsed.pathSegments.empty() ? "" : parsed.pathSegments.back();
  std::string url = parsed.dirUrl + "/" + last;
  if (manager && manager->urlIgnoreCase())
    for (char& c : url)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (parsed.schemeCode != JMUrl::kFile) url += parsed.query;
  return url;
}

std::string JMFileRes::localPathOf(const std::string& url) {
  size_t skip = 7;
  if (url.size() > 9 && url[9] == ':') skip = 8;
  return url.size() > skip ? url.substr(skip) : std::string();
}

std::string JMFileRes::filePathOf(const char* url, const JMFileResManager* manager) {
  JMUrl parsed;
  if (!url || !parsed.parse(url) || parsed.schemeCode != JMUrl::kFile) return std::string();
  return localPathOf(normalizeUrl(parsed, manager));
}

void JMFileRes::load(const char* url) {
  if (!url) return;
  // reload passes m_url's own characters, so they must be parsed before m_url is replaced; url is
  // not to be used after that.
  m_parsedUrl.parse(url);
  m_url = normalizeUrl(m_parsedUrl, m_manager);
  if (m_parsedUrl.schemeCode == JMUrl::kFile) {
    loadLocalFile();
    return;
  }
  std::shared_ptr<JMServerFileCache> cache = m_manager ? m_manager->currentCache() : nullptr;
  if (cache) {
    loadThroughCache(*cache, cache);
    return;
  }
  if (!m_downloading) startDownload(m_url, std::nullopt, nullptr);
}

void JMFileRes::loadLocalFile() {
  auto path = JMFsSandbox::check("JMFileRes::load", localPath().c_str(), JMFsSandbox::Access::Read);
  if (!path) {
    // Refused as a missing file is, with the refusal as its only log line.
    postOrRun([this] { onLoadError(1, 0); });
    return;
  }
  JMBuffer file;
  if (!readFileToBuffer(path->c_str(), file, false)) {
    reportError(1, 0);
    return;
  }
  // The file's block itself: a large file is never in memory twice.
  m_buffer.length = file.length();
  m_buffer.data = file.takeShared();
  if (!m_buffer.data) m_buffer.length = 0;
  m_length = m_buffer.length;
  // An empty file is delivered too: its listeners decide what it means.
  deliver();
}

// The query decides which checksum the cached bytes must match. With none, it is the listed one.
// With the key "v=", "?v=12" asks for the checksum of the text "12", while "?v=0" falls back to
// the listed one. Another query has no expected checksum and is part of the cache id.
void JMFileRes::loadThroughCache(JMServerFileCache& cache,
                                 const std::shared_ptr<JMServerFileCache>& owner) {
  const std::string& query = m_parsedUrl.query;
  std::string key = JMScriptSettings::downloadVersionKey();
  // Empty when nothing tells the file's checksum; a listed 0 is a checksum.
  std::optional<uint32_t> expected;
  std::optional<uint32_t> listed;
  bool versionedMode = false;
  m_versioned = false;
  if (query.size() < 2) {
    m_resourceId = cache.urlToFileId(m_url.c_str());
    listed = expected = cache.listedChecksum(m_resourceId);
  } else if (!key.empty() && key.size() < query.size() && query.compare(1, key.size(), key) == 0 &&
             query.find('&') == std::string::npos) {
    m_versioned = true;
    std::string last = m_parsedUrl.pathSegments.empty() ? "" : m_parsedUrl.pathSegments.back();
    std::string plain = m_parsedUrl.dirUrl + "/" + last;
    m_resourceId = cache.urlToFileId(plain.c_str());
    // The test that the key is shorter than the query keeps this start within the string; "?v="
    // gives an empty version.
    std::string version = query.substr(1 + key.size());
    m_versionChecksum = crc32String(version.c_str());
    if (version != "0") {
      versionedMode = true;
      expected = m_versionChecksum;
    } else {
      listed = expected = cache.listedChecksum(m_resourceId);
    }
  } else {
    m_resourceId = cache.urlToFileId(m_url.c_str());
  }
  JMSharedBytes bytes;
  if (cache.loadFromCacheUnscrambled(m_resourceId, expected, bytes, versionedMode, true)) {
    m_buffer = std::move(bytes);
    m_length = m_buffer.length;
    // With a command target the listeners run after load has returned. m_posted keeps a second
    // load from queuing a second delivery; it only replaces the buffer that the queued one will
    // hand out.
    if (!m_manager || !m_manager->commandTarget()) {
      onDataReady();
    } else if (!m_posted) {
      m_posted = true;
      postOrRun([this] { onDataReady(); });
    }
    return;
  }
  if (m_downloading) return;
  // The listed checksum goes into the requested address, so 0x1a2b adds "?1a2b". A listed 0 adds
  // nothing but is still passed on as the expected checksum. The tail needs at most ten characters
  // with its end mark.
  if (listed && *listed != 0) {
    char tail[16];
    snprintf(tail, sizeof tail, "?%x", *listed);
    startDownload(m_url + tail, listed, owner);
  } else {
    startDownload(m_url, listed, owner);
  }
}

void JMFileRes::postOrRun(std::function<void()> task) {
  postWhileAlive(m_manager ? m_manager->commandTarget() : nullptr, m_token, std::move(task));
}

void JMFileRes::startDownload(const std::string& url, std::optional<uint32_t> expected,
                              std::shared_ptr<JMServerFileCache> cache) {
  if (!m_downloads) {
    reportError(1, 0);
    return;
  }
  m_downloading = true;
  // A new flag for each download: the old one stays set for the request that was given up and must
  // not stop its successor.
  m_downloadGivenUp = std::make_shared<std::atomic<bool>>(false);
  uint64_t number = ++m_downloadNumber;
  JMFileResDownload done;
  done.token = m_token;
  done.cache = std::move(cache);
  // The plain URL, without the checksum tail that the requested address may carry.
  done.url = m_url;
  done.resourceId = m_resourceId;
  done.expected = expected;
  done.versionChecksum = m_versionChecksum;
  done.versioned = m_versioned;
  done.storedExtension = m_manager && m_manager->isStoredExtension(m_url);
  // The download thread only posts; the posted task runs on the script
  // thread and reaches this resource only while its token lives.
  IMorixThreadCmdMgr* target = m_manager ? m_manager->commandTarget() : nullptr;
  JSCallbackWeakRef weak = m_token;
  // The number is compared on the script thread when the task runs. If download 1 was replaced by
  // download 2, the answer of 1 finds 2 in m_downloadNumber and is dropped before it can clear
  // m_downloading.
  auto post = [this, target, weak, number](std::function<void()> task) {
    postWhileAlive(target, weak, [this, number, task = std::move(task)] {
      if (number == m_downloadNumber) task();
    });
  };
  done.onData = [this, post](JMSharedBytes bytes, const std::string& serverAddress) {
    post([this, bytes = std::move(bytes), serverAddress]() mutable {
      onDownloadFinished(std::move(bytes), serverAddress);
    });
  };
  done.onError = [this, post](int result, int status, const std::string& serverAddress) {
    post([this, result, status, serverAddress] { onDownloadFailed(result, status, serverAddress); });
  };
  DownloadRequest request;
  request.url = url;
  request.onComplete = std::move(done);
  request.optTimeout = m_optTimeout;
  request.connTimeout = m_connTimeout;
  request.givenUp = m_downloadGivenUp;
  m_downloads->download(std::move(request), 0);
}

uint64_t JMFileRes::listen(ReadyFn ready, ErrorFn error) {
  // Process-wide, so a ticket never names a listener of a later resource.
  static uint64_t lastTicket = 0;
  uint64_t ticket = ++lastTicket;
  // Entered before addOnReady, which may call the listener at once; takeTicket would otherwise
  // find no ticket and swallow the answer.
  m_tickets[ticket] = false;
  addOnReady([this, ticket, ready = std::move(ready)](JMResStateDispatcher* d) {
    if (takeTicket(ticket)) ready(d);
  });
  // Answered at once: no error follows.
  if (m_tickets.count(ticket) > 0)
    addOnError([this, ticket, error = std::move(error)](JMResStateDispatcher* d, int code) {
      if (takeTicket(ticket)) error(d, code);
    });
  return ticket;
}

// Ready and error share one ticket, so whichever comes first uses it up and the other finds
// nothing. A ticket given up is erased too, but answers false.
bool JMFileRes::takeTicket(uint64_t ticket) {
  auto found = m_tickets.find(ticket);
  if (found == m_tickets.end()) return false;
  bool wanted = !found->second;
  m_tickets.erase(found);
  return wanted;
}

void JMFileRes::giveUp(uint64_t ticket) {
  auto found = m_tickets.find(ticket);
  if (found == m_tickets.end()) return;
  // Marked rather than erased: the ready listener is still waiting in the dispatcher, and
  // everyListenerGaveUp compares that number with the size of the map.
  found->second = true;
  if (m_downloading && m_downloadGivenUp && everyListenerGaveUp()) *m_downloadGivenUp = true;
}

// Every waiting ready listener is a ticket's (another one may not be given
// up), and every ticket was given up.
bool JMFileRes::everyListenerGaveUp() const {
  // With two ready listeners waiting and one ticket, 2 differs from 1, so a listener added
  // directly keeps the download going even if the ticket was given up.
  if (readyListenersWaiting() != m_tickets.size()) return false;
  return std::all_of(m_tickets.begin(), m_tickets.end(), [](const auto& entry) { return entry.second; });
}

// Acts only when the running download was already given up. m_downloading has to be cleared before
// reload, because load starts no download while it is set.
void JMFileRes::onListenerWaiting() {
  if (!m_downloading || !m_downloadGivenUp || !*m_downloadGivenUp) return;
  // The download on its way out is not the new listener's.
  m_downloading = false;
  reload();
}

void JMFileRes::reportError(int result, int status) {
  m_buffer.reset();
  m_length = 0;
  if (!m_quietOnError)
    JM_LOG_ERROR("JMFileRes::onDownloadError file error[%d]:%s", result, m_url.c_str());
  postOrRun([this, result, status] { onLoadError(result, status); });
}

void JMFileRes::onDownloadFinished(JMSharedBytes bytes, const std::string& serverAddress) {
  // Cleared before the listeners run, since getLocalFile refuses a remote URL while a download is
  // under way.
  m_downloading = false;
  m_serverAddress = serverAddress;
  m_buffer = std::move(bytes);
  m_length = m_buffer.length;
  onDataReady();
}

void JMFileRes::onDownloadFailed(int result, int status, const std::string& serverAddress) {
  m_serverAddress = serverAddress;
  // A download every listener gave up ends in no error.
  bool givenUp = m_downloadGivenUp && *m_downloadGivenUp;
  if (!m_quietOnError && !givenUp) JM_LOG_ERROR("JMFileRes::onDownloadError file error[%d]:%s", result, m_url.c_str());
  onLoadError(result, status);
}

// An empty file is delivered too, as an empty local file is: its listeners
// decide what it means.
void JMFileRes::onDataReady() {
  // Cleared before delivery, so a listener that loads again can have a new cache hit posted.
  m_posted = false;
  deliver();
}

// Unscrambling shortens the length by the header while the block pointer stays the same. Bytes
// shorter than a header skip that step but still reach the handler; empty ones do not.
void JMFileRes::unwrap(std::shared_ptr<unsigned char[]>& data, int32_t& length) {
  if (length >= kScrambleHeaderLength && unscrambleBuffer(data.get(), length) == 1)
    length -= kScrambleHeaderLength;
  // Read once, so the handler tested for null is the one that gets called.
  JMFileDataHandler handler = dataHandler.load();
  if (handler && data && length > 0) {
    // The handler gets a copy of the length, so whatever it writes there counts only when it
    // returns a block.
    int replacedLength = length;
    if (unsigned char* replaced = handler(data.get(), &replacedLength)) {
      // The block comes from malloc, so it needs free; the default deleter of an array pointer
      // would use delete[].
      data = std::shared_ptr<unsigned char[]>(replaced, [](unsigned char* p) { free(p); });
      length = replacedLength;
    }
  }
}

// unwrap may change both block and length, so m_buffer.length is brought in line before listeners
// look. The bytes are released between the two states: kDataReady listeners can read them, and by
// kDone they are gone unless a listener kept sharedData.
void JMFileRes::deliver() {
  unwrap(m_buffer.data, m_length);
  m_buffer.length = m_length;
  setState(kDataReady);
  m_buffer.reset();
  m_length = 0;
  setState(kDone);
}

void JMFileRes::onLoadError(int result, int status) {
  m_downloading = false;
  // Code and status are stored before the state changes, so that error listeners can already read
  // them.
  m_errorCode = result;
  m_httpStatus = status;
  setState(kError);
  m_buffer.reset();
  m_length = 0;
}

// Fills out without changing the resource's own buffer or state, and without calling unwrap. A
// remote URL fails while downloading or without a cache. A versioned one with check set must match
// the version's checksum; the rest is looked up by resource id.
bool JMFileRes::getLocalFile(JMBuffer& out, bool check) {
  JMUrl parsed;
  parsed.parse(m_url.c_str());
  if (parsed.schemeCode == JMUrl::kFile) {
    std::string path = m_url.rfind("file:///", 0) == 0 ? localPath() : m_url;
    auto allowed = JMFsSandbox::check("JMFileRes::getLocalFile", path.c_str(), JMFsSandbox::Access::Read);
    return allowed && readFileToBuffer(allowed->c_str(), out, false);
  }
  std::shared_ptr<JMServerFileCache> cache = m_manager ? m_manager->currentCache() : nullptr;
  if (m_downloading || !cache) return false;
  if (m_versioned && check) {
    JMSharedBytes bytes;
    if (!cache->loadFromCache(m_resourceId, m_versionChecksum, bytes, true, true)) return false;
    if (!out.create(bytes.length)) return false;
    // An empty entry succeeds with nothing copied, as its block may be null.
    if (bytes.length > 0) std::memcpy(out.data(), bytes.data.get(), static_cast<size_t>(bytes.length));
    return true;
  }
  return cache->loadFileByTable(m_resourceId, out, check);
}

} // namespace zelo
