#pragma once
// The two gzip routines of the account server's wire format.
// Thread: any; no state.
#include <optional>
#include <string>

namespace zelo {

class qzvGzipUtillity {
public:
  // A gzip stream (deflate, default level, 32 KiB window) of the bytes;
  // nothing for empty input or a compression error.
  static std::optional<std::string> gzipData(const std::string& bytes);

  // The inflated bytes of a zlib or gzip stream (header detected); empty input
  // comes back empty; a truncated or damaged stream gives nothing.
  static std::optional<std::string> uncompressZippedData(const std::string& bytes);
};

} // namespace zelo
