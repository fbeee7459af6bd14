#pragma once
// Fetches the bytes behind a DOM parser's "src" on a thread of its own: an
// http or https URL through libcurl (the server's certificate and host name
// verified), a "file://" URL from disk, any other text as a packaged file
// under the resource root. It stands where the engine's file resources will
// serve the parser; the error codes follow theirs: the transfer result, 0
// for an HTTP status outside 200..299, 1 for a local file that cannot be
// read, and -1 for a load that ends without data.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zelo {

class JMXmlSourceLoad {
public:
  // Largest body kept; a longer one fails with CURLE_FILESIZE_EXCEEDED (63).
  static constexpr size_t kMaxBytes = 256u << 20;

  // Thread: the load's own thread. On failure code says why.
  using Done = std::function<void(bool ok, int code, std::string bytes)>;

  // Thread: script. Starts the load at once.
  JMXmlSourceLoad(std::string url, Done done);
  // Thread: script. Cancels a load still running and waits for its thread
  // (an idle transfer notices within about a second); done is then not called.
  ~JMXmlSourceLoad();
  JMXmlSourceLoad(const JMXmlSourceLoad&) = delete;
  JMXmlSourceLoad& operator=(const JMXmlSourceLoad&) = delete;

  // Thread: any.
  bool finished() const { return m_finished.load(); }

private:
  void run();
  // Each returns true with the bytes, or false with the error code.
  bool fetchHttp(std::string& bytes, int& code);
  bool readLocal(std::string& bytes, int& code);

  std::string m_url;
  Done m_done;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_finished{false};
  std::thread m_thread;
};

} // namespace zelo
