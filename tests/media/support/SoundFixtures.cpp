/*
 * Builds WAV, Ogg Vorbis and MP3 byte buffers in memory from sine descriptions, and measures the
 * tones and loudness found in 16-bit stereo samples. Samples of the compressed formats go through
 * libvorbis or LAME, while WAV bytes are laid out by hand. readStereo16 turns a WAV file back into
 * interleaved samples, the form that the measuring functions at the end take. Those count in
 * frames (one left and one right sample), with channel 0 as left and 1 as right. No state is kept
 * between calls.
 */
#include "SoundFixtures.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zelo::test {

namespace {

// Low byte first, as RIFF wants; bits above the low 16 are dropped. Through put32, 0x12345678
// becomes 78 56 34 12.
void put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void putTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

double sineAt(const SineSpec& spec, long frame) {
  return spec.amplitude * std::sin(2 * M_PI * spec.frequency * frame / spec.rate);
}

void appendSample(Bytes& out, const SineSpec& spec, double value) {
  // Float samples take four bytes whatever spec.bits says, so a float spec needs bits = 32 for the
  // header from makeWave to match its data.
  if (spec.isFloat) {
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
    return;
  }
  // 8-bit WAV samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255.
  if (spec.bits == 8) {
    out.push_back(static_cast<unsigned char>(std::lround(value * 127) + 128));
    return;
  }
  // Scales to 32 bits, then keeps just the top bits / 8 bytes, lowest first. For 16 bits, 0.5
  // gives 0x40000000 and b runs over 2 and 3, writing 00 40.
  int64_t full = std::llround(value * 2147483647.0);
  for (int b = 4 - spec.bits / 8; b < 4; ++b) out.push_back((full >> (8 * b)) & 0xff);
}

void appendPages(Bytes& out, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  // Flushing forces out a partly filled page; pageout waits until enough data has gathered for
  // one.
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

void encodeSamples(Bytes& out, ogg_stream_state& stream, vorbis_dsp_state& dsp,
                   vorbis_block& block, const std::vector<SineSpec>& parts);

// One stream in the first part's rate and channels, its parts one after
// another.
void encodeLink(Bytes& out, const std::vector<SineSpec>& parts, int serial, bool headersOnly = false) {
  // The list must not be empty, as its first part sets up the encoder.
  const SineSpec& spec = parts.front();
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, spec.channels, spec.rate, 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Vorbis audio has to start on a fresh page, so the three header packets are flushed before any
  // sound is queued.
  appendPages(out, stream, true);
  if (!headersOnly) encodeSamples(out, stream, dsp, block, parts);
  // Teardown runs against the order of setup: the block and dsp state refer to the info, which is
  // therefore cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

void encodeSamples(Bytes& out, ogg_stream_state& stream, vorbis_dsp_state& dsp,
                   vorbis_block& block, const std::vector<SineSpec>& parts) {
  int channels = parts.front().channels;
  for (const SineSpec& part : parts) {
    // Lengths are counted at the stream's rate, and each part's sine starts again from phase zero.
    // A part must round to at least one frame, because a count of 0 tells the encoder that the
    // stream has ended.
    long frames = std::lround(part.seconds * parts.front().rate);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) buffer[c][f] = static_cast<float>(sineAt(part, f));
    vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
  }
  // Marks the end of input, so that the encoder releases its last blocks and flags the final
  // packet.
  vorbis_analysis_wrote(&dsp, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      appendPages(out, stream, false);
    }
  }
  appendPages(out, stream, true);
}

} // namespace

Bytes makeWave(uint16_t format, int channels, int rate, int bits, const Bytes& pcm,
               const Bytes& chunksBeforeData) {
  Bytes out;
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. With 4 bytes of samples and no extra chunks it is 40, in a 48-byte file.
  put32(out, static_cast<uint32_t>(36 + chunksBeforeData.size() + pcm.size()));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, format);
  put16(out, channels);
  put32(out, rate);
  // A header may claim a byte rate past 32 bits (a hostile rate): it is cut
  // to its low 32 as a file would hold it.
  put32(out, static_cast<uint32_t>(int64_t{rate} * channels * bits / 8));
  put16(out, channels * bits / 8);
  put16(out, bits);
  out.insert(out.end(), chunksBeforeData.begin(), chunksBeforeData.end());
  putTag(out, "data");
  put32(out, static_cast<uint32_t>(pcm.size()));
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

Bytes makeSineWave(const SineSpec& spec) {
  Bytes pcm;
  long frames = std::lround(spec.seconds * spec.rate);
  for (long f = 0; f < frames; ++f)
    for (int c = 0; c < spec.channels; ++c) appendSample(pcm, spec, sineAt(spec, f));
  // Format 3 is IEEE float and 1 is integer PCM.
  return makeWave(spec.isFloat ? 3 : 1, spec.channels, spec.rate, spec.bits, pcm);
}

Bytes makeOggHeaders(const SineSpec& spec) {
  Bytes out;
  encodeLink(out, {spec}, 1, true);
  return out;
}

Bytes makeSineOgg(const std::vector<SineSpec>& links) {
  Bytes out;
  int serial = 1;
  // Chained Ogg streams are told apart by serial number, so every link gets its own.
  for (const auto& link : links) encodeLink(out, {link}, serial++);
  return out;
}

Bytes makeSineOggParts(const std::vector<SineSpec>& parts) {
  Bytes out;
  encodeLink(out, parts, 1);
  return out;
}

Bytes makeSineWaveParts(const std::vector<SineSpec>& parts) {
  Bytes pcm;
  const SineSpec& first = parts.front();
  for (const SineSpec& part : parts) {
    // The first part fixes rate, channels and sample format, but a part's own rate still steps its
    // sine: 440 Hz at 22050 inside a 44100 file sounds at 880 Hz.
    long frames = std::lround(part.seconds * first.rate);
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < first.channels; ++c) appendSample(pcm, first, sineAt(part, f));
  }
  return makeWave(first.isFloat ? 3 : 1, first.channels, first.rate, first.bits, pcm);
}

Bytes makeSineMp3(const SineSpec& spec) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, spec.rate);
  lame_set_out_samplerate(lame, spec.rate);
  lame_set_num_channels(lame, spec.channels);
  lame_set_mode(lame, spec.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, 128);
  lame_init_params(lame);
  int frames = static_cast<int>(std::lround(spec.seconds * spec.rate));
  std::vector<short> left(frames), right(frames);
  for (int f = 0; f < frames; ++f)
    left[f] = right[f] = static_cast<short>(std::lround(sineAt(spec, f) * 32767));
  // LAME's worst case for encoding is 1.25 bytes per sample plus 7200; the second 7200 leaves room
  // for the flush.
  Bytes out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 7200);
  int n = lame_encode_buffer(lame, left.data(), right.data(), frames, out.data(),
                             static_cast<int>(out.size()));
  int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  out.resize(static_cast<size_t>(n + tail));
  // The tag that lets a decoder drop the encoder's padding.
  unsigned char tag[2880];
  size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
  // LAME holds the first frame open for this tag, whose contents are final only after the flush.
  // Copying over that frame leaves the length unchanged.
  if (lame_get_bWriteVbrTag(lame) && tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
  lame_close(lame);
  return out;
}

// Walks the chunks after the 12-byte RIFF header. The result is empty unless a fmt chunk declaring
// 16-bit stereo comes before the data chunk.
std::vector<int16_t> readStereo16(const Bytes& file) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | (file[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) return {};
  bool stereo16 = false;
  for (size_t pos = 12; pos + 8 <= file.size();) {
    uint32_t size = u32(pos + 4);
    if (std::memcmp(&file[pos], "fmt ", 4) == 0 && pos + 24 <= file.size())
      stereo16 = u16(pos + 10) == 2 && u16(pos + 22) == 16;
    if (std::memcmp(&file[pos], "data", 4) == 0) {
      if (!stereo16) return {};
      // Takes no more than the file holds and rounds down to whole 4-byte frames: with 10 bytes
      // left, 8 are read, giving 4 samples.
      size_t bytes = std::min<size_t>(size, file.size() - pos - 8) & ~size_t{3};
      std::vector<int16_t> out(bytes / 2);
      std::memcpy(out.data(), &file[pos + 8], bytes);
      return out;
    }
    // Chunks are padded to even length, so a 5-byte body moves on by 14.
    pos += 8 + size + (size & 1);
  }
  return {};
}

// Goertzel filter: the strength of one frequency over the whole recording. A steady sine gives
// about half its amplitude, so 0.5 reads as 0.25, and silence around it lowers the result.
double toneLevel(const std::vector<int16_t>& stereo, int channel, int rate, double frequency) {
  size_t frames = stereo.size() / 2;
  if (frames == 0) return 0;
  double coeff = 2 * std::cos(2 * M_PI * frequency / rate);
  double s1 = 0, s2 = 0;
  for (size_t f = 0; f < frames; ++f) {
    double s = stereo[f * 2 + channel] / 32768.0 + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Rounding can push a power near zero slightly negative, hence the clamp before the root.
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return std::sqrt(std::max(power, 0.0)) / frames;
}

// Adds up level times seconds, so silence elsewhere does not dilute the tone: amplitude 0.5 held
// for 2 seconds gives about 0.5.
double toneAmount(const std::vector<int16_t>& stereo, int channel, int rate, double frequency) {
  // 50 ms windows at half-window steps: Hann windows so spaced add up to
  // one, so each moment of the tone counts once.
  size_t frames = stereo.size() / 2, window = static_cast<size_t>(rate / 20), step = window / 2;
  // A window of at least 2 also keeps step above zero, without which the loop below would not
  // advance.
  if (window < 2 || frames < window) return 0;
  std::vector<double> hann(window);
  double weight = 0;
  for (size_t i = 0; i < window; ++i) weight += hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * i / window);
  double coeff = 2 * std::cos(2 * M_PI * frequency / rate), amount = 0;
  for (size_t start = 0; start + window <= frames; start += step) {
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < window; ++i) {
      double s = hann[i] * stereo[(start + i) * 2 + channel] / 32768.0 + coeff * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    amount += std::sqrt(std::max(power, 0.0)) / weight * step / rate;
  }
  return amount;
}

// Covers frames from up to but not including to, in raw sample units: a full-scale sine gives
// about 23170. A range that is empty or starts past the end gives 0.
double rms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return 0;
  double sum = 0;
  for (size_t f = from; f < to; ++f) {
    double v = stereo[f * 2 + channel];
    sum += v * v;
  }
  return std::sqrt(sum / (to - from));
}

// Searches backwards for the last frame with either channel above the threshold and returns its
// index plus one, so silence before or between sounds is counted. If frame 99 is the last loud
// one, the result is 100.
size_t soundingFrames(const std::vector<int16_t>& stereo, int threshold) {
  for (size_t f = stereo.size() / 2; f > 0; --f)
    if (std::abs(stereo[(f - 1) * 2]) > threshold || std::abs(stereo[(f - 1) * 2 + 1]) > threshold)
      return f;
  return 0;
}

} // namespace zelo::test
