/*
 * Inflates a compressed HTTP body chunk by chunk with zlib and hands the plain bytes to a sink. A
 * caller gets the coding from the header text with codingOf, passes it to start, then calls feed
 * for each chunk; the first feed opens the zlib stream and inflateSome does the decoding. The byte
 * count and end flag kept between calls are what complete judges, so start must run before every
 * new body.
 */
#include "CurlBodyDecoder.h"

#include <algorithm>
#include <cctype>
#include <zlib.h>

namespace zelo {

namespace {

constexpr size_t kDecodedPiece = 65536;

// Also strips '\r', since callers split lines at '\n' alone. For "\r" last is npos, and npos - 0 +
// 1 wraps to 0, giving an empty string.
std::string lowerTrimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  std::string value = text.substr(first, last - first + 1);
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
  return value;
}

std::string encodingHeaderOf(const std::string& headerText) {
  size_t block = headerText.rfind("HTTP/");
  std::string value;
  for (size_t at = block == std::string::npos ? 0 : block; at < headerText.size();) {
    size_t end = headerText.find('\n', at);
    if (end == std::string::npos) end = headerText.size();
    std::string line = headerText.substr(at, end - at);
    size_t colon = line.find(':');
    if (colon != std::string::npos && lowerTrimmed(line.substr(0, colon)) == "content-encoding")
      value = lowerTrimmed(line.substr(colon + 1));
    at = end + 1;
  }
  return value;
}

} // namespace

// Matches the whole value, so a list such as "gzip, br" is Unsupported and feed refuses it.
CurlBodyDecoder::Coding CurlBodyDecoder::codingOf(const std::string& headerText) {
  std::string value = encodingHeaderOf(headerText);
  if (value.empty() || value == "identity") return Coding::Identity;
  if (value == "gzip" || value == "x-gzip") return Coding::Gzip;
  if (value == "deflate") return Coding::Deflate;
  return Coding::Unsupported;
}

CurlBodyDecoder::~CurlBodyDecoder() { close(); }

void CurlBodyDecoder::close() {
  if (!m_stream) return;
  inflateEnd(m_stream);
  delete m_stream;
  m_stream = nullptr;
}

void CurlBodyDecoder::start(Coding coding) {
  close();
  m_coding = coding;
  m_fed = 0;
  m_ended = false;
  m_rawTried = false;
}

// The zeroed z_stream makes zlib use its own allocator. After a failed init the pointer goes back
// to null, so close never ends a stream that was not set up.
bool CurlBodyDecoder::open(int windowBits) {
  close();
  m_stream = new z_stream{};
  if (inflateInit2(m_stream, windowBits) == Z_OK) return true;
  delete m_stream;
  m_stream = nullptr;
  return false;
}

bool CurlBodyDecoder::feed(const char* bytes, size_t count, const Sink& sink) {
  if (m_coding == Coding::Identity) return count == 0 || sink(bytes, count);
  if (m_coding == Coding::Unsupported) return false;
  if (m_fed == 0 && !open(m_coding == Coding::Gzip ? 15 + 16 : 15)) return false;
  // Counted before inflating: inflateSome compares m_fed with count to recognise the body's first
  // chunk.
  m_fed += count;
  while (count > 0) {
    // Gzip members may follow one another; anything after a deflate stream's
    // end is not body.
    if (m_ended) {
      if (m_coding != Coding::Gzip) return true;
      if (inflateReset(m_stream) != Z_OK) return false;
      m_ended = false;
    }
    if (!inflateSome(bytes, count, sink)) return false;
  }
  return true;
}

// Advances bytes and count by what zlib consumed, so feed's loop resumes at the next gzip member.
bool CurlBodyDecoder::inflateSome(const char*& bytes, size_t& count, const Sink& sink) {
  unsigned char out[kDecodedPiece];
  m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
  // avail_in is narrower than size_t on 64-bit platforms; a larger chunk goes in over several
  // rounds of feed's loop.
  m_stream->avail_in = static_cast<uInt>(std::min<size_t>(count, 1u << 30));
  size_t offered = m_stream->avail_in;
  int result = Z_OK;
  do {
    m_stream->next_out = out;
    m_stream->avail_out = sizeof out;
    result = inflate(m_stream, Z_NO_FLUSH);
    // Some servers send "deflate" without its zlib wrapper.
    if (result == Z_DATA_ERROR && m_coding == Coding::Deflate && !m_rawTried && m_stream->total_out == 0 &&
        m_fed == count) {
      // Neither bytes nor count has moved yet, so the retry with negative window bits (raw
      // deflate) starts at the body's first byte.
      m_rawTried = true;
      if (!open(-15)) return false;
      return inflateSome(bytes, count, sink);
    }
    // Z_BUF_ERROR only means no progress was possible, as when the last round filled out exactly
    // and no input is left.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
    size_t made = sizeof out - m_stream->avail_out;
    if (made > 0 && !sink(reinterpret_cast<const char*>(out), made)) return false;
  } while (result == Z_OK && (m_stream->avail_in > 0 || m_stream->avail_out == 0));
  size_t used = offered - m_stream->avail_in;
  bytes += used;
  count -= used;
  if (result == Z_STREAM_END) m_ended = true;
  // Nothing taken and no end: zlib wants no more of this input.
  else if (used == 0 && count > 0) return false;
  return true;
}

} // namespace zelo
