#pragma once
// The transfer object of one download thread: one libcurl easy handle made
// when the thread starts and reused for every query it runs, so connections,
// the proxy and cookies carry over between transfers on that thread.
//
// Thread: every method runs on the owning download thread only; nothing here
// locks. The process-wide settings it reads are atomics (JMDownloadSettings).
#include "CurlBody.h"
#include "CurlBodyDecoder.h"
#include "ICurlProgress.h"
#include "JMBuffer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef void CURL;
struct curl_slist;

namespace zelo {

struct CurlRequest {
  const char* url = nullptr;
  // Not copied: must live until transfer() returns.
  const char* postData = nullptr;
  int postLength = 0;
  bool post = false;  // a POST even without postData
  bool headerOnly = false;
  int optTimeout = 0;   // seconds; 0 or less: 1800
  int connTimeout = 0;  // seconds; 0 or less: 8
  std::vector<std::string> headerLines;  // "Name: value"
  const char* localFile = nullptr;
  bool toFile = false;
};

class Curl {
public:
  static constexpr int kDefaultOptTimeout = 1800;
  static constexpr int kDefaultConnTimeout = 8;
  static constexpr int kMaxRedirects = 20;

  Curl() = default;
  ~Curl();
  Curl(const Curl&) = delete;
  Curl& operator=(const Curl&) = delete;

  // Thread: download thread, when it starts. False when libcurl gives no handle.
  bool initHandle();
  // One complete, synchronous transfer. bodyOut receives the body of a
  // memory transfer whose status is 2xx (the header text for a header-only
  // request); it stays empty otherwise. Thread: download thread.
  void transfer(const CurlRequest& request, JMBuffer& bodyOut);
  // The cookie jar of this thread; the file is made (or kept) with mode
  // 0600 and session cookies in memory are dropped. Thread: download thread.
  void setCookieFile(const char* path);
  // Thread: download thread.
  void setProxy(const char* proxy);
  // Thread: download thread, when it ends.
  void cleanup();
  // Gives back what storage the last transfer still has charged (a body
  // handed over carries its own charge). Thread: download thread.
  void releaseBody() { m_body.releaseCharge(); }
  // The query whose transfer runs next; may be null. Thread: download thread.
  void setProgress(ICurlProgress* progress) { m_progress = progress; }

  int curlCode() const { return m_curlCode; }
  long httpStatus() const { return m_httpStatus; }
  const std::string& responseHeaders() const { return m_responseHeaders; }
  const std::string& serverIp() const { return m_serverIp; }
  const std::string& localIp() const { return m_localIp; }
  int64_t resumeOffset() const { return m_resumeOffset; }
  bool hasHandle() const { return m_handle != nullptr; }

private:
  bool setupHandle();
  void applyCookieFile();
  void resetState();
  void setUrl(const char* url);
  void applyHeaders(const std::vector<std::string>& lines);
  void setPostFields(const char* data, int length, bool post);
  void setHeaderOnly(bool headerOnly);
  bool prepareLocalFile(const CurlRequest& request);
  int64_t probeRemoteSize(const char* url);
  bool checkResult(const char* url);
  void translateLowSpeedTimeout();
  void readAddresses();
  void flushCookies();
  void finishTransfer();
  double elapsedSince(double start) const;
  int tickProgress(int64_t total, int64_t received);

  bool startBody();
  bool takeBody(const char* data, size_t count);
  bool keepInMemory(const char* data, size_t count);
  bool keepInFile(const char* data, size_t count);
  void checkBodyEnded();
  bool waitedTooLongForAnswer() const;

  static size_t onHeader(char* data, size_t size, size_t count, void* text);
  static size_t onWriteMemory(char* data, size_t size, size_t count, void* self);
  static size_t onWriteFile(char* data, size_t size, size_t count, void* self);
  static size_t onWriteDiscard(char* data, size_t size, size_t count, void* self);
  static int onTransferInfo(void* self, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow);

  int64_t m_resumeOffset = 0;
  std::string m_serverIp;
  std::string m_localIp;
  int m_curlCode = 0;
  long m_httpStatus = 0;
  std::string m_responseHeaders;
  CURL* m_handle = nullptr;
  int m_optTimeout = 0;
  CurlBody m_body;
  double m_startTime = 0;
  int64_t m_lastCount = 0;
  int64_t m_lastReported = 0;
  bool m_stalled = false;
  double m_lastDataTime = 0;
  std::string m_cookieFile;
  std::string m_systemCaFile;
  curl_slist* m_headerList = nullptr;
  ICurlProgress* m_progress = nullptr;
  FILE* m_file = nullptr;
  // -1 until the first body bytes of a to-file transfer; then whether the
  // status was 2xx, so an error page never lands in the file.
  int m_fileAcceptsBody = -1;
  bool m_bodyRefused = false;
  CurlBodyDecoder m_decoder;
  bool m_bodyStarted = false;
  bool m_bodyCorrupt = false;
  bool m_bodyCut = false;
  // The download was stopped while its body was being taken.
  bool m_bodyStopped = false;
};

} // namespace zelo
