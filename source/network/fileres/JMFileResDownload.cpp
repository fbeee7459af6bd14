#include "JMFileResDownload.h"

#include "JMCacheChecksum.h"
#include "JMLog.h"
#include "JMServerFileCache.h"


namespace zelo {

bool maybeAnImage(const unsigned char* bytes, int32_t length) {
  if (!bytes || length < 5) return false;
  uint32_t word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return word == 0x474E5089u || word == 0x38464947u || (word & 0xFFFFFFu) == 0xFFD8FFu;
}

void JMFileResDownload::operator()(JMBuffer& data, const std::string&, const std::string& serverIp,
                                   int curlCode, int httpStatus, const std::string&) const {
  if (token.expired()) return;
  JM_LOG_INFO("Downloaded %s@%s s=%x l=%d", url.c_str(), serverIp.c_str(), expected,
              data.length());
  bool ok = curlCode == 0 && httpStatus >= 200 && httpStatus <= 299;
  if (ok && (!data.data() || data.length() == 0)) {
    // Nothing arrived: the requester hears of it instead of waiting forever.
    JM_LOG_WARN("JMFileRes::onDownloaded empty answer for %s (status %d)", url.c_str(), httpStatus);
    ok = false;
  }
  if (!ok) {
    if (!quietOnError && !(givenUp && *givenUp))
      JM_LOG_ERROR("JMFileRes::onDownloadError file error[%d]:%s", curlCode, url.c_str());
    onError(curlCode, httpStatus, serverIp);
    return;
  }
  JMSharedBytes bytes;
  bytes.length = data.length();
  bytes.data = data.takeShared();
  if (!bytes.data) {
    onError(curlCode, 0, serverIp);
    return;
  }
  store(bytes.data.get(), bytes.length);
  onData(std::move(bytes), serverIp);
}

void JMFileResDownload::store(const unsigned char* bytes, int32_t length) const {
  if (!cache) return;
  bool mismatch = expected != 0 && calcChecksum(bytes, static_cast<size_t>(length)) != expected;
  if (versioned || (expected != 0 && !mismatch)) {
    cache->onFileDownloaded(resourceId, bytes, static_cast<size_t>(length),
                            versioned ? versionChecksum : expected, versioned, 0, false);
  } else if (maybeAnImage(bytes, length) || storedExtension || mismatch) {
    cache->onFileDownloaded(resourceId, bytes, static_cast<size_t>(length), 0, false, 0, true);
  }
}

} // namespace zelo
