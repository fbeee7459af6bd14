/*
 * Packs bytes into a gzip stream and unpacks zlib or gzip streams, each in one call over a whole
 * buffer in memory. Both routines pair zlib's init with its end call and report failure as an
 * empty optional; only packing refuses empty input and logs errors.
 */
#include "qzvGzipUtillity.h"

#include "JMAccountHttp.h"
#include "JMLog.h"

#include <zlib.h>

#include <algorithm>

namespace zelo {

namespace {

const char* zlibErrorText(int code) {
  switch (code) {
  case Z_ERRNO: return "Error occured while reading file.";
  case Z_STREAM_ERROR: return "The stream state was inconsistent (e.g., next_in or next_out was NULL).";
  case Z_DATA_ERROR: return "The deflate data was invalid or incomplete.";
  case Z_MEM_ERROR: return "Memory could not be allocated for processing.";
  case Z_BUF_ERROR: return "Ran out of output buffer for writing compressed bytes.";
  case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
  default: return "Unknown error code.";
  }
}

} // namespace

std::optional<std::string> qzvGzipUtillity::gzipData(const std::string& bytes) {
  if (bytes.empty()) {
    JM_LOG_ERROR("%s: Error: Can't compress an empty or nil NSData object", "gzipData");
    return std::nullopt;
  }
  z_stream stream{};
  // 31 is the 15-bit window plus 16, which selects the gzip wrapper.
  int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) {
    JM_LOG_ERROR("deflateInit2() error %d: \"%s\"", status, zlibErrorText(status));
    return std::nullopt;
  }
  // deflateBound holds any input, so one finishing call always completes.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  do {
    status = deflate(&stream, Z_FINISH);
  } while (status == Z_OK);
  size_t written = stream.total_out;
  // Runs before the status check, so a failed compression frees its state too.
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    JM_LOG_ERROR("%s:zlib error while attempting compression: \"%s\"", "gzipData", zlibErrorText(status));
    return std::nullopt;
  }
  out.resize(written);
  return out;
}

std::optional<std::string> qzvGzipUtillity::uncompressZippedData(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  z_stream stream{};
  // 47 is the 15-bit window plus 32, which turns on header detection.
  if (inflateInit2(&stream, 47) != Z_OK) return std::nullopt;
  // The 1 keeps the step above zero for one-byte input. For 100 bytes the step is 51 and the
  // buffer grows 151, 202, 253.
  size_t step = bytes.size() / 2 + 1;
  std::string out(bytes.size() + step, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.total_out >= out.size()) {
      // Status is still Z_OK here, so output that reaches the limit without the stream ending
      // gives nothing.
      if (out.size() >= JMAccountHttp::kMaxReplyBytes) break;
      out.resize(std::min(out.size() + step, JMAccountHttp::kMaxReplyBytes));
    }
    // Set anew each round because the resize may have moved the buffer.
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    // Truncated input ends the loop with Z_BUF_ERROR once no progress is possible.
    status = inflate(&stream, Z_SYNC_FLUSH);
  }
  size_t written = stream.total_out;
  bool ended = inflateEnd(&stream) == Z_OK;
  if (status != Z_STREAM_END || !ended) return std::nullopt;
  out.resize(written);
  return out;
}

} // namespace zelo
