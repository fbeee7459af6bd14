#pragma once
// A music file opened for streaming: MP3 through libmpg123, or Ogg Vorbis
// (recognised by its "OggS" magic) through vorbisfile. Output is 16-bit
// signed interleaved PCM, one or two channels. Thread: one at a time.
#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMMusicDecoder {
public:
  virtual ~JMMusicDecoder() = default;
  // Null when the file cannot be opened or decoded (logged). Without
  // measure, an MP3's length is not read through the whole file first.
  static std::unique_ptr<JMMusicDecoder> open(const std::string& path, bool measure = true);

  int rate() const { return m_rate; }
  int channels() const { return m_channels; }
  // Frames in the file, 0 when unknown.
  int64_t lengthFrames() const { return m_lengthFrames; }
  // Decodes up to frames frames into out; 0 at the end, -1 on a decode error
  // (logged).
  virtual int64_t read(int16_t* out, int64_t frames) = 0;
  // Moves to a frame from the start; false when that is not possible.
  virtual bool seek(int64_t frame) = 0;

protected:
  int m_rate = 0;
  int m_channels = 0;
  int64_t m_lengthFrames = 0;
};

} // namespace zelo
