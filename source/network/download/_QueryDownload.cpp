/*
 * Carries one download from the queue to its requester's completion. joinLane counts it on a
 * thread's lane, run performs the transfer with this object as the progress listener, and complete
 * hands over the result. When the query is dropped instead, discard answers the requester. The
 * destructor gives the lane count back, so it stays right however the query ends.
 */
#include "_QueryDownload.h"

#include "Curl.h"
#include "JMClock.h"
#include "JMDownloadMgr.h"
#include "JMDownloadText.h"
#include "JMLog.h"

namespace zelo {

_QueryDownload::_QueryDownload(JMDownloadMgr& manager, DownloadGenerations generations, DownloadRequest request)
    : m_manager(manager), m_generations(generations), m_request(std::move(request)) {}

_QueryDownload::~_QueryDownload() {
  if (m_lane) m_lane->downloads.fetch_sub(1);
}

void _QueryDownload::joinLane(std::shared_ptr<JMDownloadLane> lane) {
  // A query that moves to another thread leaves its old lane first, so it is counted on one lane
  // at a time.
  if (m_lane) m_lane->downloads.fetch_sub(1);
  m_lane = std::move(lane);
  // A previous count of 0 means nothing is ahead of it on this lane, so its host is the next one
  // to run.
  if (m_lane && m_lane->downloads.fetch_add(1) == 0) m_lane->nextHost = JMDownloadLane::hostKeyOf(m_request.url);
}

bool _QueryDownload::dropped() const {
  return m_manager.isStopped(m_generations) || m_manager.isDiscarded(m_generations) || givenUp();
}

// Unlike dropped, this ignores a clear: clearing the queue discards waiting downloads but lets a
// running one finish.
bool _QueryDownload::stopRequested() { return m_manager.isStopped(m_generations) || givenUp(); }

int _QueryDownload::reportProgress(unsigned int total, unsigned int received, float speed) {
  return JMDownloadMgr::onTransferProgress(total, received, this, speed);
}

void _QueryDownload::onTick() {
  // The count includes this running download, so more than 1 means that others wait behind it.
  if (m_lane && m_lane->downloads.load() > 1 && m_lane->blocked(tmGetCurms())) m_manager.handOffQueued(m_lane);
}

void _QueryDownload::discard() {
  if (!m_request.onComplete) return;
  JMBuffer empty;
  m_request.onComplete(empty, std::string(), std::string(), kDownloadAborted, 0, std::string());
}

bool _QueryDownload::run(Curl& curl) {
  // A stop may have arrived after the query was queued, and the requester must still get its
  // answer.
  if (stopRequested()) {
    discard();
    return true;
  }
  curl.setProgress(this);
  if (m_lane) {
    m_lane->runningHost = JMDownloadLane::hostKeyOf(m_request.url);
    m_lane->nextHost = 0;
    m_lane->runningSince = tmGetCurms();
  }
  bool toFile = !m_request.localFile.empty();
  JM_LOG_INFO("Download [%c%c]:%s", m_request.headerOnly ? 'H' : ' ', toFile ? 'B' : ' ',
              maskCredentials(m_request.url).c_str());
  std::string finalUrl = m_manager.makeFinalUrl(m_request.url);
  CurlRequest transfer;
  // The transfer gets raw pointers into finalUrl and m_request, so both must stay unchanged until
  // curl.transfer returns.
  transfer.url = finalUrl.c_str();
  transfer.postData = m_request.postData.empty() ? nullptr : m_request.postData.data();
  transfer.postLength = static_cast<int>(m_request.postData.size());
  transfer.post = m_request.post;
  transfer.headerOnly = m_request.headerOnly;
  transfer.optTimeout = m_request.optTimeout;
  transfer.connTimeout = m_request.connTimeout;
  transfer.headerLines = m_request.headerLines;
  transfer.localFile = toFile ? m_request.localFile.c_str() : nullptr;
  transfer.toFile = toFile;
  JMBuffer body;
  curl.transfer(transfer, body);
  // The Curl outlives this query, which the thread deletes after run, so it must not keep the
  // pointer.
  curl.setProgress(nullptr);
  if (m_lane) {
    m_lane->runningSince = 0;
    m_lane->runningHost = 0;
  }
  // The swap frees the memory, which clear() would not do, before the completion runs.
  std::vector<char>().swap(m_request.postData);
  complete(curl, body, finalUrl);
  body.clear();
  curl.releaseBody();
  return true;
}

void _QueryDownload::complete(Curl& curl, JMBuffer& body, const std::string& finalUrl) {
  if (!m_request.onComplete) return;
  int status = static_cast<int>(curl.httpStatus());
  // A failed transfer delivers neither its partial body nor its headers, but still its addresses
  // and HTTP status.
  if (curl.curlCode() != 0) {
    JMBuffer empty;
    m_request.onComplete(empty, curl.localIp(), curl.serverIp(), curl.curlCode(), status, std::string());
    return;
  }
  JM_LOG_INFO("Download end:%d", status);
  // The extension is taken from the rewritten URL, so an extension swap also decides which mask
  // applies.
  if (body.length() > 0) m_manager.unmaskData(finalUrl, body.data(), body.length());
  m_request.onComplete(body, curl.localIp(), curl.serverIp(), 0, status, curl.responseHeaders());
}

} // namespace zelo
