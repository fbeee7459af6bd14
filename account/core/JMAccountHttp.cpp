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
  if (bytes > JMAccountHttp::kMaxReplyBytes - body->size()) return 0;
  body->append(data, bytes);
  return bytes;
}

int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

bool isLoopbackHost(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return host == "localhost" || host == "[::1]" || host == "::1";
}

} // namespace

JMAccountHttp::JMAccountHttp(JMMainQueue& mainQueue) : m_mainQueue(mainQueue) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_worker = std::thread([this] { run(); });
}

JMAccountHttp::~JMAccountHttp() {
  m_stopping = true;
  m_wake.notify_all();
  m_worker.join();
}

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
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back({std::move(request), std::move(done)});
  }
  m_wake.notify_all();
}

void JMAccountHttp::run() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_stopping) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    JMHttpReply reply = perform(job.request);
    if (m_stopping) return;
    m_mainQueue.post([done = std::move(job.done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
  }
}

JMHttpReply JMAccountHttp::perform(const JMHttpRequest& request) {
  JMHttpReply reply;
  if (!isAllowedAddress(request.url)) {
    reply.error = "address refused: only https (or loopback http) is used";
    JM_LOG_ERROR("JMAccountHttp: refused a request to a non-https address");
    return reply;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    reply.error = "no curl handle";
    return reply;
  }
  CURL* handle = curl.get();
  curl_slist* headers = nullptr;
  // No content type given: none is sent (curl would otherwise name a form).
  headers = curl_slist_append(headers, ("Content-Type:" + (request.contentType.empty() ? "" : " " + request.contentType)).c_str());
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.timeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_stopping);
  if (request.post) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  }
  CURLcode code = curl_easy_perform(handle);
  curl_slist_free_all(headers);
  if (code != CURLE_OK) {
    reply.error = curl_easy_strerror(code);
    reply.body.clear();
    return reply;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.answered = true;
  return reply;
}

} // namespace zelo
