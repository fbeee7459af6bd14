#pragma once
// The HTTP client under both account channels: one worker thread drives all
// requests side by side through one libcurl multi handle (each with its own
// time-out), so a slow reply never holds back the heartbeat or the pay poll;
// each outcome is posted to the main queue. Only https addresses are fetched (loopback ones may be plain http),
// certificate and host checks stay on, redirects are not followed. A POST
// reaches the server at most once: it never goes on a reused connection.
#include "JMAccountJson.h"
#include "JMMainQueue.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zelo {

struct JMHttpRequest {
  std::string url;
  bool post = true;
  std::string body;
  std::string contentType;
  long timeoutSeconds = 10;
  // Reads a body that arrived, on the worker thread, so a large or slow to
  // parse reply never holds up the window; its result arrives in json.
  std::function<std::optional<JMJson>(const std::string& body)> read;
};

struct JMHttpReply {
  bool answered = false; // a reply arrived (any status)
  long status = 0;
  std::string body;
  std::string error; // why nothing arrived
  std::optional<JMJson> json; // what the request's read made of the body
};

class JMAccountHttp {
public:
  using Done = std::function<void(JMHttpReply)>;
  // The most a reply body may hold, received or unpacked: no reply of the
  // account server comes near it, and one past it fails its request rather
  // than filling the memory and the screens.
  static constexpr size_t kMaxReplyBytes = size_t{4} << 20;

  explicit JMAccountHttp(JMMainQueue& mainQueue);
  // Stops the worker: requests in flight are aborted, queued ones dropped,
  // all without a callback.
  ~JMAccountHttp();
  JMAccountHttp(const JMAccountHttp&) = delete;
  JMAccountHttp& operator=(const JMAccountHttp&) = delete;

  // Thread: main. done runs on the main queue; requests sent together are
  // in flight together.
  void send(JMHttpRequest request, Done done);
  // Thread: main. Requests sent whose done has not run yet.
  size_t inFlight() const { return *m_inFlight; }

  // https, or http to a loopback host.
  static bool isAllowedAddress(const std::string& url);

private:
  struct Job {
    JMHttpRequest request;
    Done done;
  };
  struct Transfer;

  // Thread: worker.
  void run();
  void startQueuedJobs();
  void start(Job job);
  void finishDoneTransfers();
  void deliver(Done done, JMHttpReply reply);

  JMMainQueue& m_mainQueue;
  // Shared with the posted replies, which may run after this is gone.
  std::shared_ptr<size_t> m_inFlight = std::make_shared<size_t>(0);
  void* m_multi = nullptr; // the libcurl multi handle
  std::mutex m_mutex;
  std::deque<Job> m_jobs;
  std::atomic<bool> m_stopping{false};
  // Worker-only: the transfers the multi handle holds, by easy handle.
  std::map<void*, std::unique_ptr<Transfer>> m_transfers;
  std::thread m_worker;
};

} // namespace zelo
