#include "JMMusicDecoder.h"

#include "JMFileUtil.h"
#include "JMLog.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace zelo {

namespace {

void logDecodeError(const char* what) {
  JM_LOG_ERROR(">>>>>ios mp3 player audioPlayerDecodeErrorDidOccur error=%s", what);
}

class Mp3Decoder : public JMMusicDecoder {
public:
  ~Mp3Decoder() override {
    if (m_handle) {
      mpg123_close(m_handle);
      mpg123_delete(m_handle);
    }
  }
  bool open(const std::string& path, bool measure) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    m_handle = mpg123_new(nullptr, nullptr);
    if (!m_handle) return false;
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(m_handle, path.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (rate <= 0 || channels < 1 || channels > 2) return false;
    mpg123_format_none(m_handle);
    mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16);
    m_rate = static_cast<int>(rate);
    m_channels = channels;
    if (measure) mpg123_scan(m_handle);
    off_t length = mpg123_length(m_handle);
    m_lengthFrames = length > 0 ? length : 0;
    return true;
  }
  int64_t read(int16_t* out, int64_t frames) override {
    size_t done = 0;
    size_t bytes = static_cast<size_t>(frames) * m_channels * 2;
    int result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out), bytes, &done);
    if (result == MPG123_NEW_FORMAT) result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out), bytes, &done);
    if (result != MPG123_OK && result != MPG123_DONE) {
      logDecodeError(mpg123_strerror(m_handle));
      return -1;
    }
    return static_cast<int64_t>(done / (m_channels * 2));
  }
  bool seek(int64_t frame) override { return mpg123_seek(m_handle, frame, SEEK_SET) >= 0; }

private:
  mpg123_handle* m_handle = nullptr;
};

class OggDecoder : public JMMusicDecoder {
public:
  ~OggDecoder() override {
    if (m_open) ov_clear(&m_file);
  }
  bool open(const std::string& path) {
    if (ov_fopen(path.c_str(), &m_file) < 0) return false;
    m_open = true;
    vorbis_info* info = ov_info(&m_file, -1);
    if (!info || info->rate <= 0 || info->channels < 1 || info->channels > 2) return false;
    m_rate = static_cast<int>(info->rate);
    m_channels = info->channels;
    ogg_int64_t total = ov_pcm_total(&m_file, -1);
    m_lengthFrames = total > 0 ? total : 0;
    return true;
  }
  int64_t read(int16_t* out, int64_t frames) override {
    int64_t bytes = frames * m_channels * 2;
    int64_t done = 0;
    while (done < bytes) {
      int section = 0;
      long got = ov_read(&m_file, reinterpret_cast<char*>(out) + done,
                         static_cast<int>(bytes - done), 0, 2, 1, &section);
      if (got < 0) {
        logDecodeError("Ogg Vorbis stream damaged");
        return -1;
      }
      vorbis_info* info = ov_info(&m_file, -1);
      if (got == 0 || !info || info->channels != m_channels) break;
      done += got;
    }
    return done / (m_channels * 2);
  }
  bool seek(int64_t frame) override { return ov_pcm_seek(&m_file, frame) == 0; }

private:
  OggVorbis_File m_file{};
  bool m_open = false;
};

bool startsWithOggMagic(FILE* file) {
  char magic[4] = {};
  size_t got = fread(magic, 1, sizeof magic, file);
  return got == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
}

} // namespace

// The decoding libraries open the file again themselves, with a blocking
// open: only once it is known to be a file.
std::unique_ptr<JMMusicDecoder> JMMusicDecoder::open(const std::string& path, bool measure) {
  FILE* file = openFileToReadAsStream(path.c_str());
  if (!file) return nullptr;
  bool ogg = startsWithOggMagic(file);
  fclose(file);
  if (ogg) {
    auto ogg = std::make_unique<OggDecoder>();
    if (ogg->open(path)) return ogg;
    return nullptr;
  }
  auto mp3 = std::make_unique<Mp3Decoder>();
  if (mp3->open(path, measure)) return mp3;
  return nullptr;
}

} // namespace zelo
