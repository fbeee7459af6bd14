#pragma once
// One loadable URL: a local file, a cache entry or a download. The bytes are
// handed once to the ready listeners, then released; a listener that needs
// them later calls getLocalFile.
//
// A listener that comes through listen may give up its interest; a download
// that only such listeners waited for, all given up, is aborted, so its
// bytes stop coming, and a listener that comes while it ends gets a download
// of its own.
//
// Threads: every field belongs to the script thread. A download completes on
// a download thread, which copies what it received, stores it into the cache
// it captured when the download started and posts the result; only the
// posted task, back on the script thread, touches the resource, and only
// while the resource's token lives (clear destroys it).
#include "JMResStateDispatcher.h"
#include "JMSharedBytes.h"
#include "JMUrl.h"
#include "JSCallbackRef.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zelo {

class JMBuffer;
class JMDownloadMgr;
class JMFileResManager;
class JMServerFileCache;

// Replaces loaded bytes: called with the bytes and a pointer to their length;
// answers a new block (malloc'd, owned by the resource from then on, its
// length written back) or null to keep the bytes.
using JMFileDataHandler = unsigned char* (*)(unsigned char* data, int* length);
// Thread: main, before loads start.
void setFileDataHandler(JMFileDataHandler handler);

class JMFileRes : public JMResStateDispatcher {
public:
  JMFileRes(JMDownloadMgr* downloads, JMFileResManager* manager);
  ~JMFileRes() override;

  // The local path a "file" URL is read from, empty for any other URL, as
  // a resource of manager would read it. Thread: script.
  static std::string filePathOf(const char* url, const JMFileResManager* manager);
  // Turns a file's bytes into what a resource delivers: unscrambled, then
  // given to the data handler. Thread: any.
  static void unwrap(std::shared_ptr<unsigned char[]>& data, int32_t& length);

  // Thread: script.
  bool reload() override;
  void load(const char* url);
  // The bytes without downloading: the local file, or the cache. Thread: script.
  bool getLocalFile(JMBuffer& out, bool check);
  void setTimeouts(int connTimeout, int optTimeout);
  // Thread: script. A ready and an error listener for the load's one
  // outcome, as addOnReady and addOnError add them; the ticket gives the
  // interest up again (the listeners then do nothing).
  uint64_t listen(ReadyFn ready, ErrorFn error);
  void giveUp(uint64_t ticket);

  // Read by ready listeners while they run.
  const unsigned char* data() const { return m_buffer.data.get(); }
  // The same bytes as a block the listener may keep past its call.
  const std::shared_ptr<unsigned char[]>& sharedData() const { return m_buffer.data; }
  int32_t length() const { return m_length; }
  const std::string& url() const { return m_url; }
  const std::string& serverAddress() const { return m_serverAddress; }
  int httpStatus() const { return m_httpStatus; }
  bool downloading() const { return m_downloading; }
  void setQuietOnError(bool quiet) { m_quietOnError = quiet; }
  uint32_t resourceId() const { return m_resourceId; }

private:
  struct Download;

  static std::string normalizeUrl(const JMUrl& parsed, const JMFileResManager* manager);
  static std::string localPathOf(const std::string& url);
  void loadLocalFile();
  void loadThroughCache(JMServerFileCache& cache, const std::shared_ptr<JMServerFileCache>& owner);
  void startDownload(const std::string& url, std::optional<uint32_t> expected,
                     std::shared_ptr<JMServerFileCache> cache);
  void postOrRun(std::function<void()> task);
  // True when the ticket's listener still wants the outcome; the ticket is
  // used up.
  bool takeTicket(uint64_t ticket);
  bool everyListenerGaveUp() const;
  void onListenerWaiting() override;
  void onDataReady();
  void deliver();
  void reportError(int result, int status);
  void onLoadError(int result, int status);
  void onDownloadFinished(JMSharedBytes bytes, const std::string& serverAddress);
  void onDownloadFailed(int result, int status, const std::string& serverAddress);
  std::string localPath() const { return localPathOf(m_url); }

  std::string m_url;
  std::string m_serverAddress;
  uint32_t m_resourceId = 0;
  uint32_t m_versionChecksum = 0;
  bool m_versioned = false;
  JMSharedBytes m_buffer;
  int32_t m_length = 0;
  JSCallbackRef m_token = makeCallbackRef();
  int m_httpStatus = 0;
  int m_connTimeout = 0;
  int m_optTimeout = 0;
  JMDownloadMgr* m_downloads = nullptr;
  JMFileResManager* m_manager = nullptr;
  bool m_downloading = false;
  bool m_quietOnError = false;
  bool m_posted = false;
  JMUrl m_parsedUrl;
  // The listeners that came through listen and are still waiting, by
  // ticket, and whether each gave up.
  std::map<uint64_t, bool> m_tickets;
  // Set once every listener of the download under way gave up.
  std::shared_ptr<std::atomic<bool>> m_downloadGivenUp;
  // Counts the downloads started: an answer of a replaced one is dropped.
  uint64_t m_downloadNumber = 0;
};

} // namespace zelo
