#pragma once
// The HTTP client under both account channels: one worker thread runs the
// requests through libcurl in order and posts each outcome to the main
// queue. Only https addresses are fetched (loopback ones may be plain http),
// certificate and host checks stay on, redirects are not followed.
#include "JMMainQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zelo {

struct JMHttpRequest {
  std::string url;
  bool post = true;
  std::string body;
  std::string contentType;
  long timeoutSeconds = 10;
};

struct JMHttpReply {
  bool answered = false; // a reply arrived (any status)
  long status = 0;
  std::string body;
  std::string error; // why nothing arrived
};

class JMAccountHttp {
public:
  using Done = std::function<void(JMHttpReply)>;
  // The most a reply body may hold, received or unpacked: a server sending
  // more gets its request failed rather than the memory filled.
  static constexpr size_t kMaxReplyBytes = size_t{16} << 20;

  explicit JMAccountHttp(JMMainQueue& mainQueue);
  // Stops the worker: a request in flight is aborted, queued ones dropped
  // without a callback.
  ~JMAccountHttp();
  JMAccountHttp(const JMAccountHttp&) = delete;
  JMAccountHttp& operator=(const JMAccountHttp&) = delete;

  // Thread: main. done runs on the main queue.
  void send(JMHttpRequest request, Done done);

  // https, or http to a loopback host.
  static bool isAllowedAddress(const std::string& url);

private:
  struct Job {
    JMHttpRequest request;
    Done done;
  };
  void run();
  JMHttpReply perform(const JMHttpRequest& request);

  JMMainQueue& m_mainQueue;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  std::atomic<bool> m_stopping{false};
  std::thread m_worker;
};

} // namespace zelo
