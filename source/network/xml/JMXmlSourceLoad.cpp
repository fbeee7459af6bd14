/*
 * Loads one source on a thread started by the constructor and reports through a single callback
 * made on that thread. The URL's prefix picks libcurl or a local read, and both fill the same byte
 * string and error code. The destructor raises the cancel flag, which the transfer polls, and then
 * joins, so the object outlives its thread. It must therefore not be destroyed from inside the
 * callback, where the thread would join itself.
 */
#include "JMXmlSourceLoad.h"

#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include "JMAssetPath.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "Uri.h"

namespace zelo {
namespace {

constexpr int kLocalReadError = 1;
constexpr int kNoData = -1;

struct Transfer {
  std::string* bytes;
  const std::atomic<bool>* cancel;
  bool tooLarge;
};

// Returning fewer bytes than were offered makes libcurl stop with a write error; the flag lets
// fetchHttp report the size limit instead. The check comes before the append, so bytes never grows
// past kMaxBytes.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t length = size * count;
  if (transfer->bytes->size() + length > JMXmlSourceLoad::kMaxBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->bytes->append(data, length);
  return length;
}

// A non-zero return makes libcurl abort the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

} // namespace

JMXmlSourceLoad::JMXmlSourceLoad(std::string url, Done done)
    : m_url(std::move(url)), m_done(std::move(done)) {
  m_thread = std::thread([this] { run(); });
}

JMXmlSourceLoad::~JMXmlSourceLoad() {
  // Set before the join, which would otherwise wait for the whole transfer.
  m_cancel.store(true);
  if (m_thread.joinable()) m_thread.join();
}

void JMXmlSourceLoad::run() {
  std::string bytes;
  int code = 0;
  bool remote = startsWith(m_url, "http://") || startsWith(m_url, "https://");
  bool ok = remote ? fetchHttp(bytes, code) : readLocal(bytes, code);
  // An empty answer counts as a failure even when the transfer or read succeeded.
  if (ok && bytes.empty()) {
    ok = false;
    code = kNoData;
  }
  if (!m_cancel.load()) m_done(ok, code, std::move(bytes));
  // Set last, so once finished() is true the callback has returned or was skipped.
  m_finished.store(true);
}

bool JMXmlSourceLoad::fetchHttp(std::string& bytes, int& code) {
  CURL* curl = curl_easy_init();
  code = CURLE_FAILED_INIT;
  if (!curl) return false;
  Transfer transfer{&bytes, &m_cancel, false};
  curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
  // Keeps libcurl from using signals for timeouts, which do not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // libcurl calls the progress function, and with it the cancel check, only while this is off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (transfer.tooLarge) result = CURLE_FILESIZE_EXCEEDED;
  code = result != CURLE_OK ? static_cast<int>(result) : 0;
  if (result != CURLE_OK) {
    if (m_cancel.load()) return false;
    JM_LOG_ERROR("JMXmlSourceLoad::fetchHttp file error[%d]:%s", code,
                 maskUrlCredentials(m_url).c_str());
    return false;
  }
  // The transfer itself worked, so code is already 0 here: a 404 returns false with 0, and bytes
  // may hold the error page.
  if (status < 200 || status > 299) {
    JM_LOG_ERROR("JMXmlSourceLoad::fetchHttp status %ld:%s", status, maskUrlCredentials(m_url).c_str());
    return false;
  }
  return true;
}

bool JMXmlSourceLoad::readLocal(std::string& bytes, int& code) {
  code = kLocalReadError;
  if (!startsWith(m_url, "file://")) {
    // Where a packaged source exists its answer is final: a miss does not fall through to the
    // disk.
    if (JMFileSource* source = packagedFileSource()) {
      unsigned char* block = nullptr;
      int length = 0;
      if (!source->loadFileContent(m_url.c_str(), &block, &length)) return false;
      bytes.assign(reinterpret_cast<char*>(block), static_cast<size_t>(length));
      // The source hands the block over, so it is freed here once copied.
      delete[] block;
      return true;
    }
  }
  std::string path = startsWith(m_url, "file://") ? m_url.substr(7) : resourceRootPath() + m_url;
  auto allowed = JMFsSandbox::check("JMXmlSourceLoad::readLocal", path.c_str(), JMFsSandbox::Access::Read);
  if (!allowed) return false;
  std::ifstream in(*allowed, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return true;
}

} // namespace zelo
