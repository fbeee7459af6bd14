#pragma once
// The two function types a download takes. Both are copied into the query
// and called on the download thread that runs it.
#include "JMBuffer.h"

#include <functional>
#include <string>

namespace zelo {

// (total, received, speed in KiB/s). Counts include the bytes already on disk
// of a resumed to-file download. A non-zero answer aborts the transfer.
using DownloadProgressFn = std::function<int(unsigned int total, unsigned int received, float speed)>;

// Called exactly once per queued download: with the transfer's result, or
// with code 42 and status 0 when the query was stopped or discarded. data
// owns the body for the duration of the call only.
using DownloadCompleteFn =
    std::function<void(JMBuffer& data, const std::string& localIp, const std::string& serverIp, int curlCode,
                       int httpStatus, const std::string& responseHeaders)>;

// A completion for posts whose answer nobody reads.
void ignoreDownloadResult(JMBuffer& data, const std::string& localIp, const std::string& serverIp, int curlCode,
                          int httpStatus, const std::string& responseHeaders);

// The code a stopped, discarded or aborted download completes with.
constexpr int kDownloadAborted = 42;

} // namespace zelo
