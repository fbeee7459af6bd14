#pragma once
// Undoes an answer's Content-Encoding as its bytes arrive. libcurl's own
// decoding takes a gzip or deflate stream that stops before its end marker
// for a whole body; this one tells a finished stream from a cut one.
//
// Thread: the download thread that owns the transfer.
#include <cstddef>
#include <functional>
#include <string>

typedef struct z_stream_s z_stream;

namespace zelo {

class CurlBodyDecoder {
public:
  enum class Coding { Identity, Gzip, Deflate, Unsupported };
  // Takes the decoded bytes; false refuses them and fails the body.
  using Sink = std::function<bool(const char* bytes, size_t count)>;

  // The coding named by the last header block of headerText (after any
  // redirects and interim answers).
  static Coding codingOf(const std::string& headerText);

  CurlBodyDecoder() = default;
  ~CurlBodyDecoder();
  CurlBodyDecoder(const CurlBodyDecoder&) = delete;
  CurlBodyDecoder& operator=(const CurlBodyDecoder&) = delete;

  // Forgets the last stream; the next feed starts one of this coding.
  void start(Coding coding);
  Coding coding() const { return m_coding; }
  bool encoded() const { return m_coding == Coding::Gzip || m_coding == Coding::Deflate; }
  // False on data that is not of the coding, or when sink refuses.
  bool feed(const char* bytes, size_t count, const Sink& sink);
  // True when the body ended where its coding says it ends (or had no
  // encoded bytes at all, as a HEAD or a 304 answer).
  bool complete() const { return !encoded() || m_fed == 0 || m_ended; }

private:
  bool open(int windowBits);
  void close();
  bool inflateSome(const char*& bytes, size_t& count, const Sink& sink);

  Coding m_coding = Coding::Identity;
  z_stream* m_stream = nullptr;
  size_t m_fed = 0;
  bool m_ended = false;
  bool m_rawTried = false;
};

} // namespace zelo
