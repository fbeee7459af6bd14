/*
 * Carries requests from the main thread to one worker and their outcomes back. send() queues a job
 * under the mutex and wakes the worker, which moves it into a Transfer, lets the libcurl multi
 * handle drive it, and posts the finished reply to the main queue. Refused addresses and failed
 * handles take the same way back, so callers see one kind of callback. The multi handle and the
 * transfer map belong to the worker until the destructor has joined it.
 */
#include "JMAccountHttp.h"

#include "JMLog.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace zelo {

namespace {

// Returning short of the bytes given makes curl fail the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  size_t bytes = size * count;
  // Subtracting avoids an overflowing sum, and the difference cannot go below zero because the
  // body passed this same test on each earlier chunk.
  if (bytes > JMAccountHttp::kMaxReplyBytes - body->size()) return 0;
  body->append(data, bytes);
  return bytes;
}

bool isLoopbackHost(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return host == "localhost" || host == "[::1]" || host == "::1";
}

} // namespace

// One request in flight: its body and headers must outlive the easy handle
// that points at them.
struct JMAccountHttp::Transfer {
  JMHttpRequest request;
  Done done;
  JMHttpReply reply;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{curl_easy_init(), curl_easy_cleanup};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, curl_slist_free_all};
};

JMAccountHttp::JMAccountHttp(JMMainQueue& mainQueue) : m_mainQueue(mainQueue) {
  static std::once_flag curlReady;
  // Global set-up runs once per process, however many clients are created.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_multi = curl_multi_init();
  // Started last, because run() uses the multi handle at once.
  m_worker = std::thread([this] { run(); });
}

// The order matters: the flag is set before the wake-up so the worker sees it, the join ends the
// worker's use of the map, and handles leave the multi handle before they are freed and before it
// is cleaned up itself.
JMAccountHttp::~JMAccountHttp() {
  m_stopping = true;
  curl_multi_wakeup(m_multi);
  m_worker.join();
  for (auto& [handle, transfer] : m_transfers) curl_multi_remove_handle(m_multi, handle);
  m_transfers.clear();
  curl_multi_cleanup(m_multi);
}

// An address without a scheme does not parse with these flags and is refused. The two strings
// start as null, so freeing them is right on the paths where curl did not fill them.
bool JMAccountHttp::isAllowedAddress(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool allowed = false;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    std::string s = scheme;
    allowed = s == "https" || (s == "http" && isLoopbackHost(host));
  }
  curl_free(scheme);
  curl_free(host);
  return allowed;
}

void JMAccountHttp::send(JMHttpRequest request, Done done) {
  ++*m_inFlight;
  // The count drops before the caller's callback runs, so a callback that asks for it no longer
  // finds its own request. Both changes happen on the main thread, which is why a plain number is
  // enough.
  done = [inFlight = m_inFlight, done = std::move(done)](JMHttpReply reply) {
    --*inFlight;
    done(std::move(reply));
  };
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back({std::move(request), std::move(done)});
  }
  curl_multi_wakeup(m_multi);
}

// A wake-up that arrives before the poll is not lost: curl makes the next poll return at once.
// Otherwise the poll ends on socket activity or after 1000 ms at the latest.
void JMAccountHttp::run() {
  while (!m_stopping) {
    startQueuedJobs();
    int running = 0;
    curl_multi_perform(m_multi, &running);
    finishDoneTransfers();
    if (m_stopping) return;
    curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
  }
}

// Swapping the queue out keeps the lock short, so send() does not wait while transfers are set up.
void JMAccountHttp::startQueuedJobs() {
  std::deque<Job> jobs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    jobs.swap(m_jobs);
  }
  for (Job& job : jobs) start(std::move(job));
}

void JMAccountHttp::deliver(Done done, JMHttpReply reply) {
  m_mainQueue.post([done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
}

void JMAccountHttp::start(Job job) {
  if (!isAllowedAddress(job.request.url)) {
    JMHttpReply refused;
    refused.error = "address refused: only https (or loopback http) is used";
    JM_LOG_ERROR("JMAccountHttp: refused a request to a non-https address");
    deliver(std::move(job.done), std::move(refused));
    return;
  }
  // The request must reach its final place before options are set, because curl keeps a pointer to
  // the body rather than a copy. The heap object stays put when its unique_ptr moves into the map.
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(job.request);
  transfer->done = std::move(job.done);
  if (!transfer->handle) {
    JMHttpReply failed;
    failed.error = "no curl handle";
    deliver(std::move(transfer->done), std::move(failed));
    return;
  }
  const JMHttpRequest& request = transfer->request;
  CURL* handle = transfer->handle.get();
  // No content type given: none is sent (curl would otherwise name a form).
  transfer->headers.reset(curl_slist_append(
      nullptr, ("Content-Type:" + (request.contentType.empty() ? "" : " " + request.contentType)).c_str()));
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for time-outs, which would not suit a worker thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.timeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer->headers.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer->reply.body);
  if (request.post) {
    // A POST pays, claims, binds, sends or submits: libcurl sends a request
    // again on its own when a reused connection dies before any reply byte,
    // so a POST goes on a connection of its own, and a lost answer stays an
    // error the screen shows.
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // The explicit size lets a body with zero bytes in it, such as gzip data, go out whole.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  }
  curl_multi_add_handle(m_multi, handle);
  m_transfers.emplace(handle, std::move(transfer));
}

void JMAccountHttp::finishDoneTransfers() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Handle and result are copied first, since removing the handle invalidates the message.
    CURL* handle = message->easy_handle;
    CURLcode code = message->data.result;
    curl_multi_remove_handle(m_multi, handle);
    auto found = m_transfers.find(handle);
    if (found == m_transfers.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_transfers.erase(found);
    JMHttpReply& reply = transfer->reply;
    // A reply past the size limit also lands here, as a write error; the part already received is
    // dropped.
    if (code != CURLE_OK) {
      reply.error = curl_easy_strerror(code);
      reply.body.clear();
    } else {
      curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
      // An HTTP error status such as 404 still counts as answered, so callers must look at status
      // themselves.
      reply.answered = true;
      if (transfer->request.read && !reply.body.empty()) reply.json = transfer->request.read(reply.body);
    }
    deliver(std::move(transfer->done), std::move(reply));
  }
}

} // namespace zelo
