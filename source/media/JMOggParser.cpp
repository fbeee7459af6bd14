/*
 * Decodes an Ogg Vorbis file held in memory into one block of 16-bit PCM. vorbisfile pulls the
 * bytes through readMemory, each decoded chunk goes through appendData into the scratch buffer,
 * and the finished sound gets its own copy of exactly the right size. The scratch buffer is shared
 * state: each decode rewinds m_used and overwrites what the last one left, so a parser serves one
 * decode at a time.
 */
#include "JMOggParser.h"

#include "JMLog.h"
#include "JMPcmConvert.h"
#include "JMWaveInfo.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zelo {

namespace {

// The file in memory, read front to back; the stream is not seekable.
struct MemorySource {
  const unsigned char* data;
  size_t length;
  size_t pos;
};

// Hands over whole items only, so near the end it returns fewer than asked and then 0, which
// vorbisfile takes as the end of the file.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
  auto* src = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (src->length - src->pos) / size);
  std::memcpy(out, src->data + src->pos, items * size);
  src->pos += items * size;
  return items;
}

// The -1 tells vorbisfile that the source cannot seek, so it reads straight through.
int noSeek(void*, ogg_int64_t, int) { return -1; }

// Holes 1 to 16 are skipped; the 17th falls through to Failure::Read and the whole sound is
// dropped.
constexpr int kMaxHoles = 16;

enum class Failure { None = -1, Open = 0, Read = 1, Empty = 2, Length = 3 };

void logFailure(Failure failure) {
  JM_LOG_ERROR("JMOggParser::GetWaveInfo error %d", static_cast<int>(failure));
}

} // namespace

JMOggParser::JMOggParser() : m_scratch(std::make_unique<unsigned char[]>(kReadChunk)) {}

int JMOggParser::appendData(const unsigned char* bytes, int32_t length) {
  if (!bytes || length <= 0) return 0;
  int64_t needed = static_cast<int64_t>(m_used) + length;
  if (needed > m_capacity) {
    // Doubling keeps repeated appends cheap: from 44100 bytes, a second full chunk needs 88200 and
    // gets 88200, a third needs 132300 and gets 176400. The cap below still covers the request
    // because GetWaveInfo stops at kMaxDecodedBytes.
    int64_t grown = std::max<int64_t>(needed, static_cast<int64_t>(m_capacity) * 2);
    grown = std::min<int64_t>(grown, kMaxDecodedBytes + kReadChunk);
    auto bigger = std::make_unique<unsigned char[]>(static_cast<size_t>(grown));
    std::memcpy(bigger.get(), m_scratch.get(), static_cast<size_t>(m_used));
    m_scratch = std::move(bigger);
    m_capacity = static_cast<int32_t>(grown);
  }
  std::memcpy(m_scratch.get() + m_used, bytes, static_cast<size_t>(length));
  m_used += length;
  return 1;
}

JMWaveInfo* JMOggParser::GetWaveInfo(const unsigned char* data, int32_t length) {
  m_used = 0;
  if (!data || length < 1) {
    logFailure(Failure::Open);
    return nullptr;
  }
  MemorySource source{data, static_cast<size_t>(length), 0};
  ov_callbacks callbacks{readMemory, noSeek, nullptr, nullptr};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) < 0) {
    logFailure(Failure::Open);
    return nullptr;
  }
  vorbis_info* info = ov_info(&file, -1);
  int channels = info ? info->channels : 0;
  long rate = info ? info->rate : 0;
  std::vector<char> chunk(kReadChunk);
  int64_t total = 0;
  Failure failure = channels > 0 && rate > 0 ? Failure::None : Failure::Open;
  int link = -1;
  int holes = 0;
  while (failure == Failure::None) {
    int section = 0;
    // The 0, 2, 1 ask for little-endian, two-byte, signed samples; got counts bytes.
    long got = ov_read(&file, chunk.data(), kReadChunk, 0, 2, 1, &section);
    // A gap in the pages (as between chained links) is skipped, a few times.
    if (got == OV_HOLE && ++holes <= kMaxHoles) continue;
    if (got < 0) failure = Failure::Read;
    if (got == 0 && total == 0) failure = Failure::Empty;
    if (got <= 0) break;
    if (section != link) {
      // A chained link in another format would play at the wrong pitch.
      vorbis_info* now = ov_info(&file, -1);
      // Ends the loop without a failure, so the links decoded so far are still returned.
      if (link != -1 && (!now || now->channels != channels || now->rate != rate)) break;
      link = section;
    }
    if (total + got > kMaxDecodedBytes) {
      JM_LOG_ERROR("JMOggParser::GetWaveInfo sound cut at %lld bytes",
                   static_cast<long long>(kMaxDecodedBytes));
      break;
    }
    appendData(reinterpret_cast<unsigned char*>(chunk.data()), static_cast<int32_t>(got));
    total += got;
  }
  ov_clear(&file);
  if (failure == Failure::None && total != m_used) failure = Failure::Length;
  if (failure != Failure::None) {
    logFailure(failure);
    return nullptr;
  }
  auto wave = std::make_unique<JMWaveInfo>();
  wave->m_format.audioFormat = JMWaveInfo::kFormatPCM;
  wave->m_format.sampleRate = static_cast<uint32_t>(rate);
  wave->m_format.bitsPerSample = 16;
  size_t bytes = static_cast<size_t>(total);
  if (channels > 2) {
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), m_scratch.get(), samples.size() * 2);
    samples = mixDownToStereo(samples, channels);
    bytes = samples.size() * 2;
    // Fewer channels take less room, so the mix fits over its source: six channels use 12 bytes a
    // frame, stereo 4.
    std::memcpy(m_scratch.get(), samples.data(), bytes);
    channels = 2;
  }
  wave->m_format.channels = static_cast<uint16_t>(channels);
  wave->m_format.blockAlign = static_cast<uint16_t>(channels * 2);
  wave->m_format.byteRate = wave->m_format.sampleRate * wave->m_format.blockAlign;
  auto pcm = std::make_unique<unsigned char[]>(bytes);
  std::memcpy(pcm.get(), m_scratch.get(), bytes);
  wave->setPcm(std::move(pcm), static_cast<int32_t>(bytes));
  return wave.release();
}

} // namespace zelo
