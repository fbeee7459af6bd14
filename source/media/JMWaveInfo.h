#pragma once
// One decoded sound: its format and the whole PCM in memory, 8-bit unsigned
// or 16-bit signed little-endian, one or two channels once loaded.
// LoadData reads a RIFF/WAVE file, its chunks in any order. Thread:
// made and filled on the thread that decodes, then handed over whole in a
// posted task to the script thread, which alone uses it from then on.
#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

struct JMWaveFormat {
  uint16_t audioFormat = 0; // 1 linear PCM, 3 IEEE float
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0; // only from an 18-byte format chunk
};

class JMWaveInfo {
public:
  static constexpr uint16_t kFormatPCM = 1;
  static constexpr uint16_t kFormatFloat = 3;
  static constexpr uint16_t kFormatExtensible = 0xFFFE;

  // 1 on success, 0 on failure (logged). Samples wider than 16 bits and float
  // samples become 16-bit; more than two channels are mixed down to stereo.
  int LoadData(const unsigned char* data, int32_t length);
  // Takes PCM that is already 8- or 16-bit with one or two channels.
  void setPcm(std::unique_ptr<unsigned char[]> pcm, int32_t length);

  const unsigned char* pcm() const { return m_pcm.get(); }
  int32_t pcmLength() const { return m_pcmLength; }
  // The sound's length in seconds, 0 without a format.
  double seconds() const {
    double bytesPerSecond =
        double(m_format.sampleRate) * m_format.channels * (m_format.bitsPerSample / 8);
    return bytesPerSecond > 0 ? m_pcmLength / bytesPerSecond : 0;
  }

  JMWaveFormat m_format;
  int32_t m_readPos = 0;
  std::string m_url;
  double m_lastUse = 0;
  // The OpenAL buffer every play of this sound shares, 0 until first played.
  uint32_t m_alBuffer = 0;

private:
  struct RiffChunks {
    const unsigned char* format = nullptr;
    int64_t formatSize = 0;
    const unsigned char* payload = nullptr;
    int64_t payloadSize = 0;
  };
  static RiffChunks findChunks(const unsigned char* data, int64_t length);
  static int64_t nextChunk(const unsigned char* data, int64_t length, int64_t end, int64_t size);
  // available: the bytes from the format chunk's body to the file's end.
  bool readFormat(const unsigned char* p, int64_t size, int64_t available);
  bool takeData(const unsigned char* payload, int64_t size);

  std::unique_ptr<unsigned char[]> m_pcm;
  int32_t m_pcmLength = 0;
};

} // namespace zelo
