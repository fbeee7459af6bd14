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
  JM_LOG_INFO("Downloaded %s@%s s=%x l=%d", url.c_str(), serverIp.c_str(), expected.value_or(0),
              data.length());
  // The resource tells the failure on the script thread, where its reader
  // may have asked for quiet after the download had started.
  if (curlCode != 0 || httpStatus < 200 || httpStatus > 299) {
    onError(curlCode, httpStatus, serverIp);
    return;
  }
  // A success without a body is an empty file, delivered as one.
  JMSharedBytes bytes;
  bytes.length = data.length();
  bytes.data = bytes.length > 0 ? data.takeShared() : nullptr;
  if (bytes.length > 0 && !bytes.data) {
    onError(curlCode, 0, serverIp);
    return;
  }
  store(bytes.data.get(), bytes.length);
  onData(std::move(bytes), serverIp);
}

void JMFileResDownload::store(const unsigned char* bytes, int32_t length) const {
  if (!cache) return;
  size_t size = static_cast<size_t>(length);
  bool mismatch = expected && calcChecksum(bytes, size) != *expected;
  if (versioned || (expected && !mismatch)) {
    cache->onFileDownloaded(resourceId, bytes, size, versioned ? versionChecksum : *expected,
                            versioned, 0, false);
  } else if (length > 0 && (maybeAnImage(bytes, length) || storedExtension || mismatch)) {
    // Nothing vouches for an empty answer of an unlisted file: not kept.
    cache->onFileDownloaded(resourceId, bytes, size, 0, false, 0, true);
  }
}

} // namespace zelo
