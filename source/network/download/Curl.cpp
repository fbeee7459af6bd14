#include "Curl.h"

#include "JMBodyBudget.h"
#include "JMDownloadSettings.h"
#include "JMDownloadText.h"
#include "JMKeptFile.h"
#include "JMLog.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zelo {

static_assert(sizeof(curl_off_t) == sizeof(int64_t), "progress counts are 64-bit");

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void initLibcurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

int64_t fileSize(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<int64_t>(info.st_size);
}

bool isSuccessStatus(long status) { return status >= 200 && status <= 299; }

} // namespace

Curl::~Curl() {
  cleanup();
  if (m_headerList) curl_slist_free_all(m_headerList);
  if (m_file) fclose(m_file);
}

bool Curl::initHandle() {
  initLibcurlOnce();
  if (m_handle) return true;
  m_handle = curl_easy_init();
  if (!m_handle) return false;
  applyCookieFile();
  char* builtIn = nullptr;
  if (curl_easy_getinfo(m_handle, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn) m_systemCaFile = builtIn;
  std::string proxy = curlProxy();
  if (!proxy.empty() && curl_easy_setopt(m_handle, CURLOPT_PROXY, proxy.c_str()) != CURLE_OK)
    JM_LOG_ERROR("setcurlproxy error");
  return true;
}

void Curl::cleanup() {
  if (m_handle) curl_easy_cleanup(m_handle);
  m_handle = nullptr;
}

void Curl::setProxy(const char* proxy) {
  if (!proxy || !*proxy || !m_handle) return;
  if (curl_easy_setopt(m_handle, CURLOPT_PROXY, proxy) != CURLE_OK) JM_LOG_WARN("setcurlproxy error");
}

void Curl::setCookieFile(const char* path) {
  m_cookieFile = path ? path : "";
  if (!m_cookieFile.empty()) {
    // libcurl rewrites the jar with the mode of the file it finds, so the
    // file is made private before libcurl ever writes it. libcurl's own
    // blocking read finds a file: what else stands there is kept aside.
    JMKeptFile file(m_cookieFile, "The cookie file");
    int fd = file.openInPlace();
    if (fd >= 0) {
      fchmod(fd, 0600);
      close(fd);
    } else {
      JM_LOG_WARN("Curl::setCookieFile cannot create %s: %s", m_cookieFile.c_str(), file.error().c_str());
    }
  }
  if (!m_handle) return;
  // libcurl keeps every cookie file ever named; a new file replaces the list.
  curl_easy_setopt(m_handle, CURLOPT_COOKIEFILE, nullptr);
  applyCookieFile();
  curl_easy_setopt(m_handle, CURLOPT_COOKIELIST, "SESS");
}

void Curl::applyCookieFile() {
  curl_easy_setopt(m_handle, CURLOPT_COOKIEFILE, m_cookieFile.c_str());
  curl_easy_setopt(m_handle, CURLOPT_COOKIEJAR, m_cookieFile.empty() ? nullptr : m_cookieFile.c_str());
}

bool Curl::setupHandle() {
  if (!initHandle()) return false;
  curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
  // Decoded here, not by libcurl, so a stream cut before its end marker is
  // seen; only the codings decoded here are offered.
  curl_easy_setopt(m_handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(m_handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // The bundle's authorities when it has them, else libcurl's system store.
  std::string caFile = curlCaFile();
  if (caFile.empty()) caFile = m_systemCaFile;
  curl_easy_setopt(m_handle, CURLOPT_CAINFO, caFile.empty() ? nullptr : caFile.c_str());
  curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_handle, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &Curl::onHeader);
  curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, &m_responseHeaders);
  curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(m_handle, CURLOPT_XFERINFOFUNCTION, &Curl::onTransferInfo);
  curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, this);
  // No low-speed limit of libcurl's own: it would count the wait for the
  // first byte, which only the connect and operation time-outs govern.
  curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_LIMIT, 0L);
  curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_TIME, 0L);
  return true;
}

void Curl::resetState() {
  curl_easy_setopt(m_handle, CURLOPT_COOKIELIST, "SESS");
  // Cookies another thread wrote to the shared file since the last transfer.
  // (Naming the file again would make libcurl read it once more per name.)
  if (!m_cookieFile.empty()) curl_easy_setopt(m_handle, CURLOPT_COOKIELIST, "RELOAD");
  // A handle that last resumed a file would otherwise send its Range again.
  curl_easy_setopt(m_handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
  m_curlCode = CURLE_FAILED_INIT;
  m_resumeOffset = 0;
  m_responseHeaders.clear();
  m_body.rewind();
  m_startTime = nowMs();
  m_lastDataTime = m_startTime;
  m_lastCount = 0;
  m_lastReported = 0;
  m_stalled = false;
  m_fileAcceptsBody = -1;
  m_bodyRefused = false;
  m_decoder.start(CurlBodyDecoder::Coding::Identity);
  m_bodyStarted = false;
  m_bodyCorrupt = false;
  m_bodyCut = false;
  m_bodyStopped = false;
}

void Curl::setUrl(const char* url) {
  if (encodeUriEnabled.load(std::memory_order_relaxed)) {
    std::string encoded = encodeUri(url);
    curl_easy_setopt(m_handle, CURLOPT_URL, encoded.c_str());
  } else {
    curl_easy_setopt(m_handle, CURLOPT_URL, url);
  }
}

void Curl::applyHeaders(const std::vector<std::string>& lines) {
  if (m_headerList) curl_slist_free_all(m_headerList);
  m_headerList = nullptr;
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(m_headerList, line.c_str());
    if (grown) m_headerList = grown;
  }
  curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headerList);
}

void Curl::setPostFields(const char* data, int length, bool post) {
  if (post && (!data || length < 1)) {
    curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(m_handle, CURLOPT_POST, 1L);
  } else if (data && length >= 1) {
    curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, data);
    curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(length));
    curl_easy_setopt(m_handle, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(m_handle, CURLOPT_HTTPGET, 1L);
  }
}

void Curl::setHeaderOnly(bool headerOnly) {
  // Progress stays on for header-only requests too, so a stop or a stall
  // still frees the thread.
  curl_easy_setopt(m_handle, CURLOPT_HEADER, 0L);
  curl_easy_setopt(m_handle, CURLOPT_NOBODY, headerOnly ? 1L : 0L);
}

bool Curl::prepareLocalFile(const CurlRequest& request) {
  m_resumeOffset = fileSize(request.localFile);
  if (request.toFile) {
    int64_t remote = probeRemoteSize(request.url);
    if (m_resumeOffset >= 1 && m_resumeOffset == remote) {
      m_curlCode = CURLE_OK;
      m_httpStatus = 200;
      return false;
    }
    // A stop or a stall during the probe ends the transfer as well.
    if (m_curlCode == CURLE_ABORTED_BY_CALLBACK) return false;
  }
  m_file = fopen(request.localFile, "a+b");
  if (!m_file) {
    JM_LOG_WARN("Open file error:%s", request.localFile);
    m_curlCode = CURLE_GOT_NOTHING;
    return false;
  }
  fseeko(m_file, 0, SEEK_END);
  curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &Curl::onWriteFile);
  curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(m_handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_resumeOffset));
  return true;
}

int64_t Curl::probeRemoteSize(const char* url) {
  std::string probeHeaders;
  curl_easy_setopt(m_handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
  setUrl(url);
  curl_easy_setopt(m_handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, &probeHeaders);
  curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &Curl::onWriteDiscard);
  int64_t size = 0;
  CURLcode probed = curl_easy_perform(m_handle);
  if (probed == CURLE_ABORTED_BY_CALLBACK) m_curlCode = probed;
  if (probed == CURLE_OK) {
    long status = 0;
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
      JM_LOG_WARN("curl_easy_getinfo failed!\n");
    // Only a plain 200 states the file's size; an error page's length must
    // never make a partial file look complete.
    else if (status == 200 && length > 0)
      size = length;
  }
  curl_easy_setopt(m_handle, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, &m_responseHeaders);
  return size;
}

void Curl::transfer(const CurlRequest& request, JMBuffer& bodyOut) {
  bodyOut.clear();
  m_httpStatus = 0;
  m_curlCode = CURLE_FAILED_INIT;
  m_body.releaseCharge();
  if (!setupHandle()) return;
  resetState();
  // A file resumed by byte offset must hold the bytes as sent.
  curl_easy_setopt(m_handle, CURLOPT_ACCEPT_ENCODING, request.localFile ? nullptr : "gzip, deflate");
  m_optTimeout = request.optTimeout > 0 ? request.optTimeout : kDefaultOptTimeout;
  long connect = request.connTimeout > 0 ? request.connTimeout : kDefaultConnTimeout;
  curl_easy_setopt(m_handle, CURLOPT_TIMEOUT, static_cast<long>(m_optTimeout));
  curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT, connect);
  bool perform = true;
  if (request.localFile) {
    perform = prepareLocalFile(request);
  } else {
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &Curl::onWriteMemory);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
  }
  if (perform) {
    setUrl(request.url);
    applyHeaders(request.headerLines);
    setPostFields(request.postData, request.postLength, request.post);
    setHeaderOnly(request.headerOnly);
    // The wait for an answer starts now, not before a resume's size probe.
    m_startTime = nowMs();
    m_curlCode = curl_easy_perform(m_handle);
    checkBodyEnded();
    bool kept = checkResult(request.url);
    // An answer into memory that ended short (cut off, stalled, timed out)
    // is no answer: its status line must never make a partial or empty body
    // look whole. A file keeps its status: its part stays for a resume.
    if (m_curlCode != CURLE_OK && !request.localFile) m_httpStatus = 0;
    if (!kept) m_body.rewind();
    else if (request.headerOnly) m_body.assign(m_responseHeaders.data(), m_responseHeaders.size());
    m_body.handOver(bodyOut);
  }
  finishTransfer();
}

void Curl::checkBodyEnded() {
  if (m_curlCode == CURLE_OK && !m_decoder.complete()) {
    m_bodyCut = true;
    m_curlCode = CURLE_PARTIAL_FILE;
  }
  // What a cut or broken encoded answer left in a file is not the file's
  // bytes: a resume would build on it.
  if (m_curlCode == CURLE_OK || !m_file || !m_decoder.encoded()) return;
  fflush(m_file);
  if (ftruncate(fileno(m_file), m_resumeOffset) != 0)
    JM_LOG_WARN("Curl::checkBodyEnded cannot cut the file back to %lld bytes", static_cast<long long>(m_resumeOffset));
}

void Curl::finishTransfer() {
  if (m_headerList) curl_slist_free_all(m_headerList);
  m_headerList = nullptr;
  if (m_file) fclose(m_file);
  m_file = nullptr;
  curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE, 0L);
  curl_easy_setopt(m_handle, CURLOPT_POST, 0L);
}

double Curl::elapsedSince(double start) const { return nowMs() - start; }

void Curl::translateLowSpeedTimeout() {
  int stallMs = noResponseTimeout.load(std::memory_order_relaxed);
  if (m_curlCode != CURLE_OPERATION_TIMEDOUT || stallMs < 1) return;
  if (elapsedSince(m_lastDataTime) + 50 < stallMs) return;
  if (elapsedSince(m_startTime) + 50 >= m_optTimeout * 1000.0) return;
  JM_LOG_ERROR("no received data over %d second,retry", stallMs);
  m_curlCode = CURLE_ABORTED_BY_CALLBACK;
}

bool Curl::checkResult(const char* url) {
  if (m_bodyStopped) m_curlCode = CURLE_ABORTED_BY_CALLBACK;
  translateLowSpeedTimeout();
  std::string shown = maskCredentials(url ? url : "");
  switch (m_curlCode) {
  case CURLE_OK: break;
  case CURLE_COULDNT_CONNECT:
    JM_LOG_WARN("download error: can't connect the server:%s", shown.c_str());
    return false;
  case CURLE_PARTIAL_FILE:
    if (m_bodyCut) JM_LOG_ERROR("Curl::checkBodyEnded the encoded answer ended before its end marker: %s", shown.c_str());
    else JM_LOG_WARN("download error:PARTIAL_FILE");
    break;
  case CURLE_OPERATION_TIMEDOUT:
    JM_LOG_WARN("download error: timeout, dt=%d,opttimeout=%d",
                static_cast<int>(elapsedSince(m_startTime) / 1000), m_optTimeout - 2);
    break;
  case CURLE_ABORTED_BY_CALLBACK: m_stalled = false; break;
  case CURLE_GOT_NOTHING: JM_LOG_WARN("download error: the server has nothing responce %s", shown.c_str()); break;
  default:
    if (m_bodyCorrupt)
      JM_LOG_ERROR("Curl::takeBody the answer's body does not match its Content-Encoding: %s", shown.c_str());
    if (m_bodyRefused)
      JM_LOG_ERROR("Curl::onWriteMemory body over what the memory budget has left (%lld bytes), aborted",
                   static_cast<long long>(bodyBudgetBytes()));
    JM_LOG_WARN("curl_easy_perform failed, code=%d\nsrc=%s", m_curlCode, shown.c_str());
    return false;
  }
  bool statusRead = curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &m_httpStatus) == CURLE_OK;
  readAddresses();
  if (m_curlCode == CURLE_OK) flushCookies();
  return statusRead && isSuccessStatus(m_httpStatus);
}

void Curl::readAddresses() {
  char* ip = nullptr;
  m_serverIp = curl_easy_getinfo(m_handle, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip ? ip : "";
  ip = nullptr;
  m_localIp = curl_easy_getinfo(m_handle, CURLINFO_LOCAL_IP, &ip) == CURLE_OK && ip ? ip : "";
}

void Curl::flushCookies() {
  curl_slist* cookies = nullptr;
  if (curl_easy_getinfo(m_handle, CURLINFO_COOKIELIST, &cookies) != CURLE_OK) return;
  if (cookies) curl_easy_setopt(m_handle, CURLOPT_COOKIELIST, "FLUSH");
  curl_slist_free_all(cookies);
}

size_t Curl::onHeader(char* data, size_t size, size_t count, void* text) {
  size_t bytes = size * count;
  if (text) static_cast<std::string*>(text)->append(data, bytes);
  return bytes;
}

bool Curl::startBody() {
  m_bodyStarted = true;
  m_decoder.start(CurlBodyDecoder::codingOf(m_responseHeaders));
  if (m_decoder.coding() == CurlBodyDecoder::Coding::Unsupported) {
    m_bodyCorrupt = true;
    return false;
  }
  if (m_file || m_decoder.encoded()) return true;
  curl_off_t expected = -1;
  curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  if (expected > bodyBudgetBytes() || !m_body.reserve(expected)) {
    m_bodyRefused = true;
    return false;
  }
  return true;
}

bool Curl::keepInMemory(const char* data, size_t count) {
  // The decoded length counts: a small compressed body may inflate past it.
  if (m_body.append(data, count)) return true;
  m_bodyRefused = true;
  return false;
}

bool Curl::keepInFile(const char* data, size_t count) {
  return m_file && fwrite(data, 1, count, m_file) == count;
}

bool Curl::takeBody(const char* data, size_t count) {
  if (!m_bodyStarted && !startBody()) return false;
  // One piece libcurl hands over may inflate to hundreds of megabytes,
  // taken in many small parts before libcurl asks for progress again: a
  // stop is looked for at each part, so it never waits for the rest.
  auto keep = [this](const char* bytes, size_t n) {
    if (m_progress && m_progress->stopRequested()) {
      m_bodyStopped = true;
      return false;
    }
    return m_file ? keepInFile(bytes, n) : keepInMemory(bytes, n);
  };
  if (m_decoder.feed(data, count, keep)) return true;
  if (!m_bodyRefused && !m_bodyStopped) m_bodyCorrupt = true;
  return false;
}

size_t Curl::onWriteMemory(char* data, size_t size, size_t count, void* self) {
  auto* curl = static_cast<Curl*>(self);
  size_t bytes = size * count;
  return curl && curl->takeBody(data, bytes) ? bytes : 0;
}

size_t Curl::onWriteFile(char* data, size_t size, size_t count, void* self) {
  auto* curl = static_cast<Curl*>(self);
  size_t bytes = size * count;
  if (curl->m_fileAcceptsBody < 0) {
    long status = 0;
    curl_easy_getinfo(curl->m_handle, CURLINFO_RESPONSE_CODE, &status);
    curl->m_fileAcceptsBody = isSuccessStatus(status) ? 1 : 0;
  }
  if (curl->m_fileAcceptsBody == 0) return bytes;
  return curl->takeBody(data, bytes) ? bytes : 0;
}

size_t Curl::onWriteDiscard(char*, size_t size, size_t count, void*) { return size * count; }

int Curl::onTransferInfo(void* self, int64_t dlTotal, int64_t dlNow, int64_t, int64_t) {
  return static_cast<Curl*>(self)->tickProgress(dlTotal, dlNow);
}

bool Curl::waitedTooLongForAnswer() const {
  int limit = firstByteTimeout.load(std::memory_order_relaxed);
  if (limit < 1 || elapsedSince(m_startTime) <= limit * 1000.0) return false;
  // Headers that are complete are an answer, even one without a body.
  size_t length = m_responseHeaders.size();
  bool headersEnded = length >= 2 && m_responseHeaders.compare(length - 2, 2, "\n\n") == 0;
  bool crlfEnded = length >= 4 && m_responseHeaders.compare(length - 4, 4, "\r\n\r\n") == 0;
  return !headersEnded && !crlfEnded;
}

int Curl::tickProgress(int64_t total, int64_t received) {
  if (m_progress && m_progress->stopRequested()) return 1;
  if (m_progress) m_progress->onTick();
  // The stall rule runs from the first received byte: a server slow to
  // start answering is left to the connect and operation time-outs.
  int64_t got = std::max(received, m_body.length());
  if (got < 1 && !m_bodyStarted && waitedTooLongForAnswer()) {
    JM_LOG_ERROR("Curl::tickProgress no answer within %d s, aborted", firstByteTimeout.load(std::memory_order_relaxed));
    return 1;
  }
  if (got < 1) return 0;
  if (m_lastCount == 0 || got - m_lastCount > 1 || m_lastCount - got > 1) {
    m_lastDataTime = nowMs();
    m_lastCount = got;
  }
  int stallMs = noResponseTimeout.load(std::memory_order_relaxed);
  if (stallMs >= 1 && elapsedSince(m_lastDataTime) > stallMs) {
    JM_LOG_ERROR("no received data over %d second,retry", stallMs);
    m_stalled = true;
    return 1;
  }
  if (total < 1 || received < 1 || !m_progress || received == m_lastReported) return 0;
  m_lastReported = received;
  double ms = std::max(1.0, static_cast<double>(static_cast<int64_t>(elapsedSince(m_startTime))));
  float speed = static_cast<float>(static_cast<double>(received) / 1.024 / ms);
  return m_progress->reportProgress(static_cast<unsigned int>(m_resumeOffset + total),
                                static_cast<unsigned int>(m_resumeOffset + received), speed);
}

} // namespace zelo
