#pragma once
// The completion of a file resource's download, run on a download thread.
// It holds copies of everything it needs and never touches the resource:
// it stores the bytes into the cache captured when the download started
// (kept alive by this completion) and hands a copy to the script thread.
#include "JMBuffer.h"
#include "JMSharedBytes.h"
#include "JSCallbackRef.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelo {

class JMServerFileCache;

struct JMFileResDownload {
  using DataFn = std::function<void(JMSharedBytes bytes, const std::string& serverAddress)>;
  using ErrorFn = std::function<void(int result, int status, const std::string& serverAddress)>;

  JSCallbackWeakRef token;
  std::shared_ptr<JMServerFileCache> cache;
  std::string url;
  uint32_t resourceId = 0;
  // The file table's checksum, empty when the table does not list the file.
  std::optional<uint32_t> expected;
  uint32_t versionChecksum = 0;
  bool versioned = false;
  bool storedExtension = false;
  DataFn onData;   // posts to the script thread
  ErrorFn onError; // posts to the script thread

  // Thread: download.
  void operator()(JMBuffer& data, const std::string& localIp, const std::string& serverIp,
                  int curlCode, int httpStatus, const std::string& headers) const;

private:
  void store(const unsigned char* bytes, int32_t length) const;
};

// True for bytes that begin like a PNG, GIF or JPEG file.
bool maybeAnImage(const unsigned char* bytes, int32_t length);

} // namespace zelo
