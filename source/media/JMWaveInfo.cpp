#include "JMWaveInfo.h"

#include "JMLog.h"
#include "JMPcmConvert.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zelo {

namespace {

constexpr int64_t kFirstChunk = 12;
constexpr int64_t kChunkHeader = 8;
// The sample rates a browser decodes; a file outside them (1 Hz, 2^31-1 Hz)
// is refused rather than played as silence or stretched over hours.
constexpr uint32_t kLowestRate = 3000;
constexpr uint32_t kHighestRate = 768000;

uint16_t u16At(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32At(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool tagAt(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
// A chunk's tag is four printable characters.
bool looksLikeTag(const unsigned char* p) {
  return std::all_of(p, p + 4, [](unsigned char c) { return c >= 0x20 && c <= 0x7e; });
}

bool isPlayableAsIs(const JMWaveFormat& f) {
  return f.audioFormat == JMWaveInfo::kFormatPCM && f.channels <= 2 &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16);
}

} // namespace

int JMWaveInfo::LoadData(const unsigned char* data, int32_t length) {
  if (!data) {
    JM_LOG_ERROR("JMWaveInfo::LoadData buffer == null");
    return 0;
  }
  if (length < kFirstChunk || !tagAt(data, "RIFF") || !tagAt(data + 8, "WAVE")) {
    JM_LOG_ERROR("JMWaveInfo::LoadData No a vaild wave file!\n");
    return 0;
  }
  RiffChunks chunks = findChunks(data, length);
  if (!chunks.format) {
    JM_LOG_ERROR("JMWaveInfo::LoadData we only support follow format: no \"fmt \" chunk");
    return 0;
  }
  if (!readFormat(chunks.format, chunks.formatSize, length - (chunks.format - data))) return 0;
  if (!chunks.payload) {
    JM_LOG_ERROR("JMWaveInfo::LoadData parse wav error: no \"data\" chunk");
    return 0;
  }
  return takeData(chunks.payload, chunks.payloadSize) ? 1 : 0;
}

// RIFF chunks come in any order and unknown ones are skipped; a chunk of
// odd size is followed by a pad byte. The first "fmt " and "data" count; a
// data chunk claiming more than the file holds has what is there, and a
// chunk running past the end ends the walk.
JMWaveInfo::RiffChunks JMWaveInfo::findChunks(const unsigned char* data, int64_t length) {
  RiffChunks found;
  // More than a chunk header must remain for a chunk to be read.
  for (int64_t pos = kFirstChunk; pos < length - kChunkHeader;) {
    const unsigned char* chunk = data + pos;
    int64_t size = u32At(chunk + 4);
    int64_t remaining = length - pos - kChunkHeader;
    if (tagAt(chunk, "fmt ") && !found.format) {
      found.format = chunk + kChunkHeader;
      found.formatSize = size;
    } else if (tagAt(chunk, "data") && !found.payload) {
      found.payload = chunk + kChunkHeader;
      found.payloadSize = size < remaining ? size : remaining;
    }
    if (found.format && found.payload) break;
    pos = nextChunk(data, length, pos + kChunkHeader + size, size);
  }
  return found;
}

// Some writers leave out the pad byte: where the padded place holds no tag
// and the unpadded one does, the next chunk starts at the unpadded one.
int64_t JMWaveInfo::nextChunk(const unsigned char* data, int64_t length, int64_t end, int64_t size) {
  if (!(size & 1)) return end;
  auto tagFits = [&](int64_t at) { return at + 4 <= length && looksLikeTag(data + at); };
  return !tagFits(end + 1) && tagFits(end) ? end : end + 1;
}

bool JMWaveInfo::readFormat(const unsigned char* p, int64_t size, int64_t available) {
  if (size < 16 || available < size) {
    JM_LOG_ERROR("JMWaveInfo::LoadData we only support Format: linear PCM  size = %d",
                 static_cast<int>(size));
    return false;
  }
  m_format.audioFormat = u16At(p);
  m_format.channels = u16At(p + 2);
  m_format.sampleRate = u32At(p + 4);
  m_format.byteRate = u32At(p + 8);
  m_format.blockAlign = u16At(p + 12);
  m_format.bitsPerSample = u16At(p + 14);
  if (size >= 18) m_format.extraSize = u16At(p + 16);
  // The extensible layout names the real format in the first two bytes of
  // its sub-format GUID.
  if (m_format.audioFormat == kFormatExtensible && size >= 40 && m_format.extraSize >= 22)
    m_format.audioFormat = u16At(p + 24);
  if (m_format.audioFormat != kFormatPCM && m_format.audioFormat != kFormatFloat) {
    JM_LOG_ERROR("JMWaveInfo::LoadData we only support Format: linear PCM  size = %d",
                 static_cast<int>(size));
    return false;
  }
  if (m_format.channels == 0 || m_format.sampleRate == 0) {
    JM_LOG_ERROR("JMWaveInfo::LoadData channels %d, sample rate %u: no sound to play",
                 m_format.channels, m_format.sampleRate);
    return false;
  }
  if (m_format.sampleRate < kLowestRate || m_format.sampleRate > kHighestRate) {
    JM_LOG_ERROR("JMWaveInfo::LoadData sample rate %u Hz: only %u to %u Hz play", m_format.sampleRate,
                 kLowestRate, kHighestRate);
    return false;
  }
  return true;
}

bool JMWaveInfo::takeData(const unsigned char* payload, int64_t size) {
  int64_t align = m_format.blockAlign > 0 ? m_format.blockAlign : 2;
  size -= size % align;
  if (size <= 0) {
    JM_LOG_ERROR("JMWaveInfo::LoadData the data holds no whole sample frame");
    return false;
  }
  if (isPlayableAsIs(m_format)) {
    auto pcm = std::make_unique<unsigned char[]>(static_cast<size_t>(size));
    if (size > 0) std::memcpy(pcm.get(), payload, static_cast<size_t>(size));
    setPcm(std::move(pcm), static_cast<int32_t>(size));
    return true;
  }
  std::vector<int16_t> samples = pcmTo16(payload, static_cast<size_t>(size),
                                         m_format.bitsPerSample,
                                         m_format.audioFormat == kFormatFloat);
  if (samples.empty() && size > 0) {
    if (m_format.audioFormat == kFormatFloat) {
      JM_LOG_ERROR("JMWaveInfo::LoadData float samples of %d bits", m_format.bitsPerSample);
      return false;
    }
    // An integer width we cannot convert: the player reports it at play.
    auto pcm = std::make_unique<unsigned char[]>(static_cast<size_t>(size));
    std::memcpy(pcm.get(), payload, static_cast<size_t>(size));
    setPcm(std::move(pcm), static_cast<int32_t>(size));
    return true;
  }
  int channels = m_format.channels;
  samples.resize(samples.size() - samples.size() % channels);
  if (samples.empty() && size > 0) {
    JM_LOG_ERROR("JMWaveInfo::LoadData %d channels: the data holds no whole sample frame", channels);
    return false;
  }
  if (channels > 2) {
    samples = mixDownToStereo(samples, channels);
    channels = 2;
  }
  m_format.audioFormat = kFormatPCM;
  m_format.channels = static_cast<uint16_t>(channels);
  m_format.bitsPerSample = 16;
  m_format.blockAlign = static_cast<uint16_t>(channels * 2);
  m_format.byteRate = m_format.sampleRate * m_format.blockAlign;
  size_t bytes = samples.size() * sizeof(int16_t);
  auto pcm = std::make_unique<unsigned char[]>(bytes);
  if (bytes > 0) std::memcpy(pcm.get(), samples.data(), bytes);
  setPcm(std::move(pcm), static_cast<int32_t>(bytes));
  return true;
}

void JMWaveInfo::setPcm(std::unique_ptr<unsigned char[]> pcm, int32_t length) {
  m_pcm = std::move(pcm);
  m_pcmLength = length;
}

} // namespace zelo
