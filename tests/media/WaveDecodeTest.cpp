// The RIFF/WAVE parser and the Ogg Vorbis decoder on files made here,
// hostile ones included.
#include "JMOggParser.h"
#include "JMWaveInfo.h"
#include "JMWaveParser.h"
#include "LogCapture.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zelo {
namespace {

using test::Bytes;

// Takes ownership of the raw pointer the parser returns. An empty file is passed as a null
// pointer, which is how the "null" case reaches the parser's null check.
std::unique_ptr<JMWaveInfo> parseWave(const Bytes& file) {
  return std::unique_ptr<JMWaveInfo>(JMWaveParser::getInstance()->GetWaveInfo(
      file.empty() ? nullptr : file.data(), static_cast<int32_t>(file.size())));
}

// Takes the parser from outside so that a test can decode twice with the same one and look at the
// scratch buffer it keeps.
std::unique_ptr<JMWaveInfo> decodeOgg(const Bytes& file, JMOggParser& parser) {
  return std::unique_ptr<JMWaveInfo>(parser.GetWaveInfo(
      file.empty() ? nullptr : file.data(), static_cast<int32_t>(file.size())));
}

std::unique_ptr<JMWaveInfo> decodeOgg(const Bytes& file) {
  JMOggParser parser;
  return decodeOgg(file, parser);
}

Bytes pcmBytes(size_t n) { return Bytes(n, 0x40); }

// Overwrites four bytes in place, lowest first, as RIFF stores numbers: 40 becomes 28 00 00 00 in
// hex. The vector must already reach to at + 4.
void setU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xff;
}

// Builds tag, little-endian size and filler, without a pad byte. After an odd size the next tag
// therefore starts at an odd distance; padded() below adds the byte.
Bytes chunk(const char* tag, size_t size) {
  Bytes out(tag, tag + 4);
  for (int i = 0; i < 4; ++i) out.push_back((size >> (8 * i)) & 0xff);
  out.insert(out.end(), size, 0x11);
  return out;
}

// Damages one good file in a different way per case and checks the logged reason as well as the
// null result, so a file refused for the wrong reason fails the test.
TEST(WaveDecodeTest, RefusedFilesNameTheirFault) {
  // The offsets used below count in this layout: "fmt " at 12 with its size at 16, the format code
  // at 20, channels at 22, sample rate at 24, "data" at 36 with its size at 40, and samples from
  // 44.
  Bytes good = test::makeWave(1, 1, 8000, 16, pcmBytes(100));
  Bytes riffx = good;
  riffx[3] = 'X';
  Bytes listFirst = good;
  std::memcpy(listFirst.data() + 12, "LIST", 4);
  Bytes fmtOverData = good;
  // A format chunk of 40 bytes runs from 20 to 60, across the data header at 36. The scan goes on
  // among the samples, where the next size reads 0x40404040 and points far past the end.
  setU32(fmtOverData, 16, 40);
  Bytes adpcm = good;
  adpcm[20] = 2;
  Bytes noChannels = good;
  noChannels[22] = 0;
  Bytes manyChannels = good;
  // 65535 channels of 16 bits make a frame of 131070 bytes, and the file has 100 bytes of samples.
  manyChannels[22] = manyChannels[23] = 0xff;
  Bytes noData = test::makeWave(1, 1, 8000, 16, {});
  // Cuts the empty data header off after the format chunk; a complete chunk with another tag takes
  // its place.
  noData.resize(36);
  noData.insert(noData.end(), {'J', 'U', 'N', 'K', 2, 0, 0, 0, 1, 2});
  // An empty data header in the last 8 bytes is not read.
  Bytes emptyDataAtEnd = test::makeWave(1, 1, 8000, 16, {});
  // A chunk whose size runs past the end ends the scan before "data".
  Bytes hugeChunk = test::makeWave(1, 1, 8000, 16, pcmBytes(10), chunk("LIST", 4));
  // The LIST body starts at 44, and 44 + 0xfffffff0 wraps to 28 in 32 bits, back inside the format
  // chunk. The size has to be compared with the bytes left, or the scan would jump backwards.
  setU32(hugeChunk, 40, 0xfffffff0u);
  Bytes oneHertz = test::makeWave(1, 1, 1, 16, pcmBytes(100));
  // Eight channels of two bytes at this rate come to 34359738352 bytes a second, which does not
  // fit in 32 bits.
  Bytes hugeRateEightChannels = test::makeWave(1, 8, 0x7fffffff, 16, pcmBytes(16000));
  Bytes emptyData = test::makeWave(1, 2, 8000, 16, {});
  Bytes trailer = chunk("LIST", 4);
  // With 12 more bytes behind it, the empty data header is no longer the last thing in the file.
  // It is read this time, and the refusal is about the missing sample frame instead of a parse
  // error.
  emptyData.insert(emptyData.end(), trailer.begin(), trailer.end());

  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"null", {}, "JMWaveInfo::LoadData buffer == null"},
      {"not RIFF", riffx, "JMWaveInfo::LoadData No a vaild wave file!"},
      {"too short", Bytes(good.begin(), good.begin() + 12), "we only support follow format"},
      {"LIST first", listFirst, "JMWaveInfo::LoadData we only support follow format"},
      {"fmt over data", fmtOverData, "JMWaveInfo::LoadData parse wav error"},
      {"ADPCM", adpcm, "we only support Format: linear PCM  size = 16"},
      {"no channels", noChannels, "JMWaveInfo::LoadData channels 0"},
      {"65535 channels", manyChannels, "JMWaveInfo::LoadData 65535 channels: the data holds no whole sample frame"},
      {"no data", noData, "JMWaveInfo::LoadData parse wav error"},
      {"empty data at end", emptyDataAtEnd, "JMWaveInfo::LoadData parse wav error"},
      {"huge chunk", hugeChunk, "JMWaveInfo::LoadData parse wav error"},
      {"1 Hz", oneHertz, "JMWaveInfo::LoadData sample rate 1 Hz: only 3000 to 768000 Hz play"},
      {"2^31-1 Hz, 8 channels", hugeRateEightChannels, "sample rate 2147483647 Hz: only 3000 to 768000 Hz play"},
      {"one byte of data", test::makeWave(1, 1, 8000, 16, {0x40}), "the data holds no whole sample frame"},
      {"empty data", emptyData, "the data holds no whole sample frame"},
  };
  for (const auto& c : cases) {
    // A new capture per case, so that a message logged for an earlier file cannot satisfy this
    // one.
    test::LogCapture log;
    EXPECT_EQ(parseWave(c.file), nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.message)) << c.name;
  }
}

TEST(WaveDecodeTest, DataChunksAreTrimmedAndChunksSkippedExactly) {
  // 1001 bytes of 16-bit mono: 1000 bytes of PCM.
  auto odd = parseWave(test::makeWave(1, 1, 8000, 16, pcmBytes(1001)));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->pcmLength(), 1000);
  // An odd-sized chunk written without its pad byte is still skipped to
  // the tag that follows it.
  auto skipped = parseWave(test::makeWave(1, 2, 8000, 8, pcmBytes(6), chunk("LIST", 3)));
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->pcmLength(), 6);
  EXPECT_EQ(skipped->m_format.bitsPerSample, 8);
  // A data chunk claiming more than the file holds yields what is there.
  Bytes claims = test::makeWave(1, 2, 8000, 16, pcmBytes(402));
  // The file holds 402 bytes of samples; after the claimed size is cut to that, whole 4-byte
  // stereo frames leave 400.
  setU32(claims, 40, 0x7fffffff);
  auto clamped = parseWave(claims);
  ASSERT_NE(clamped, nullptr);
  EXPECT_EQ(clamped->pcmLength(), 400);
  // An 18-byte format chunk carries the extra size.
  Bytes eighteen = test::makeWave(1, 1, 8000, 16, pcmBytes(4));
  setU32(eighteen, 16, 18);
  // The two bytes go in right after the 16-byte format body and read as 7, low byte first. The
  // RIFF size at byte 4 is left as it was, and the four data bytes still come through.
  eighteen.insert(eighteen.begin() + 36, {7, 0});
  auto extra = parseWave(eighteen);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->m_format.extraSize, 7);
  EXPECT_EQ(extra->pcmLength(), 4);
}

// A file of the chunks given, in that order, under "RIFF" and "WAVE".
Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0};
  // The RIFF size counts what follows the first 8 bytes, so "WAVE" is part of it.
  setU32(out, 4, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A chunk of odd size with its pad byte.
Bytes padded(const char* tag, size_t size) {
  Bytes out = chunk(tag, size);
  // The pad byte is not counted in the chunk's size field, which keeps the odd number.
  if (size & 1) out.push_back(0);
  return out;
}

// RIFF is read as RIFF: chunks in any order, unknown ones skipped, an
// odd-sized chunk followed by its pad byte; only a file without "fmt " or
// without "data" is refused.
TEST(WaveDecodeTest, ChunksComeInAnyOrderAndOddOnesArePadded) {
  Bytes plain = test::makeWave(1, 1, 8000, 16, pcmBytes(200));
  // Both slices carry their 8-byte headers: 24 bytes of format chunk, and 208 bytes of data chunk
  // for 200 bytes of samples.
  Bytes format(plain.begin() + 12, plain.begin() + 36), data(plain.begin() + 36, plain.end());
  Bytes oddData = test::makeWave(1, 1, 8000, 8, pcmBytes(201));
  Bytes oddPayload(oddData.begin() + 36, oddData.end());
  oddPayload.push_back(0);
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    int32_t pcm; // bytes of sound, -1 refused
  } cases[] = {
      {"JUNK before fmt", {chunk("JUNK", 28), format, data}, 200},
      {"LIST of 4 before fmt", {chunk("LIST", 4), format, data}, 200},
      {"odd LIST before fmt", {padded("LIST", 5), format, data}, 200},
      {"odd LIST between", {format, padded("LIST", 5), data}, 200},
      {"odd chunks one after another", {padded("bext", 1), padded("LIST", 3), format, padded("id3 ", 7), data}, 200},
      {"data before fmt", {data, format}, 200},
      {"data before fmt, chunk between", {chunk("JUNK", 2), data, padded("LIST", 9), format}, 200},
      {"odd data then a chunk", {Bytes(oddData.begin() + 12, oddData.begin() + 36), oddPayload, chunk("LIST", 4)}, 201},
      {"no fmt", {chunk("JUNK", 4), data}, -1},
      {"no data", {format, padded("LIST", 5)}, -1},
      {"fmt only after a chunk past the end", {data, chunk("JUNK", 4)}, -1},
  };
  // The last case's JUNK claims more than the file holds.
  Bytes pastEnd = riff(cases[10].chunks);
  // The data chunk ends at 12 + 208 = 220, where JUNK's tag stands, so its size field is at 224.
  setU32(pastEnd, 12 + data.size() + 4, 0x7ffffff0u);
  // A valid format chunk does follow, but behind a chunk that claims to run past the end. Finding
  // it would mean the parser had not believed the size.
  pastEnd.insert(pastEnd.end(), format.begin(), format.end());
  for (const auto& c : cases) {
    test::LogCapture log;
    // The special case is recognised by its address, so the loop must go on taking c by reference,
    // and the index 10 must move with the row if the table changes.
    Bytes file = &c == &cases[10] ? pastEnd : riff(c.chunks);
    auto wave = parseWave(file);
    if (c.pcm < 0) {
      EXPECT_EQ(wave, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(wave, nullptr) << c.name;
    EXPECT_EQ(wave->pcmLength(), c.pcm) << c.name;
    // Shows that the format chunk was really read, also where it comes after the data.
    EXPECT_EQ(wave->m_format.sampleRate, 8000u) << c.name;
  }
}

TEST(WaveDecodeTest, WideFloatAndSurroundSamplesBecomeSixteenBitStereo) {
  struct Case {
    int bits;
    bool isFloat;
    int channels;
  } cases[] = {{24, false, 1}, {32, false, 2}, {32, true, 2}, {16, false, 3}, {24, false, 6}};
  for (const auto& c : cases) {
    test::SineSpec spec;
    spec.bits = c.bits;
    spec.isFloat = c.isFloat;
    spec.channels = c.channels;
    spec.seconds = 0.1;
    auto wave = parseWave(test::makeSineWave(spec));
    ASSERT_NE(wave, nullptr) << c.bits << " " << c.channels;
    // More than two channels are mixed down to two; mono stays mono.
    int outChannels = c.channels > 2 ? 2 : c.channels;
    EXPECT_EQ(wave->m_format.bitsPerSample, 16);
    EXPECT_EQ(wave->m_format.channels, outChannels);
    // 0.1 s at 22050 Hz is 2205 frames, so the six-channel case gives 2205 * 2 * 2 = 8820 bytes
    // and the 24-bit mono one 4410.
    EXPECT_EQ(wave->pcmLength(), 2205 * outChannels * 2);
    // The peak of a half-scale sine stays near half scale.
    const auto* samples = reinterpret_cast<const int16_t*>(wave->pcm());
    int peak = 0;
    // The unary plus widens the sample to int first, so that even -32768 has an absolute value
    // that fits.
    for (int i = 0; i < wave->pcmLength() / 2; ++i) peak = std::max(peak, std::abs(+samples[i]));
    // Half of 32768 is 16384. A mix that summed the channels without scaling, or a wrong shift of
    // the wide samples, would land far outside the 300 allowed.
    EXPECT_NEAR(peak, 16384, 300) << c.bits << " " << c.channels;
  }
}

TEST(WaveDecodeTest, OggDecodesToSixteenBitAndKeepsItsScratch) {
  test::SineSpec spec;
  spec.rate = 44100;
  spec.channels = 2;
  spec.seconds = 1.0;
  JMOggParser parser;
  auto wave = decodeOgg(test::makeSineOgg({spec}), parser);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->m_format.channels, 2);
  EXPECT_EQ(wave->m_format.sampleRate, 44100u);
  EXPECT_EQ(wave->m_format.bitsPerSample, 16);
  EXPECT_EQ(wave->pcmLength(), 44100 * 4);
  // The first decode yields 176400 bytes and the second about a twentieth of that, so an unchanged
  // capacity shows that the scratch buffer is not cut back for a short sound.
  int32_t grown = parser.capacity();
  EXPECT_GE(grown, 44100 * 4);
  spec.seconds = 0.05;
  ASSERT_NE(decodeOgg(test::makeSineOgg({spec}), parser), nullptr);
  EXPECT_EQ(parser.capacity(), grown);
}

TEST(WaveDecodeTest, OggSurroundIsMixedAndAChainedFormatChangeEndsTheSound) {
  test::SineSpec six;
  six.channels = 6;
  auto surround = decodeOgg(test::makeSineOgg({six}));
  ASSERT_NE(surround, nullptr);
  EXPECT_EQ(surround->m_format.channels, 2);
  // The default 0.2 s at 22050 Hz is 4410 frames, at four bytes each once six channels have become
  // 16-bit stereo.
  EXPECT_EQ(surround->pcmLength(), 4410 * 4);

  test::SineSpec first;
  first.seconds = 0.2;
  test::SineSpec other = first;
  other.rate = 44100;
  auto chained = decodeOgg(test::makeSineOgg({first, other}));
  ASSERT_NE(chained, nullptr);
  EXPECT_EQ(chained->m_format.sampleRate, 22050u);
  // Just the first link's 4410 mono frames remain. Samples at 44100 Hz cannot follow in a buffer
  // that has a single rate of 22050 Hz.
  EXPECT_EQ(chained->pcmLength(), 4410 * 2);
  auto same = decodeOgg(test::makeSineOgg({first, first}));
  ASSERT_NE(same, nullptr);
  // With rate and channels unchanged, the second link is appended and the length doubles to 17640
  // bytes.
  EXPECT_EQ(same->pcmLength(), 2 * 4410 * 2);
}

TEST(WaveDecodeTest, BadOggIsRefusedWithoutReadingPastTheInput) {
  test::LogCapture log;
  EXPECT_EQ(decodeOgg({}), nullptr);
  EXPECT_EQ(decodeOgg(test::makeWave(1, 1, 8000, 16, pcmBytes(100))), nullptr);
  EXPECT_TRUE(log.contains("JMOggParser::GetWaveInfo error 0"));
  // Cleared so that the next message can only come from the file with headers and no audio.
  log.clear();
  EXPECT_EQ(decodeOgg(test::makeOggHeaders(test::SineSpec{})), nullptr);
  EXPECT_TRUE(log.contains("JMOggParser::GetWaveInfo error 2"));

  // Every cut and a run of flipped bytes: a result or a refusal, never a
  // read past the copy (the sanitizer pass watches the heap block).
  Bytes good = test::makeSineOgg({test::SineSpec{}});
  for (size_t cut = 1; cut < good.size(); cut += 97) {
    // Allocated at exactly the cut length: inside the full vector a read past the cut would hit
    // valid bytes and go unseen.
    auto copy = std::make_unique<unsigned char[]>(cut);
    std::memcpy(copy.get(), good.data(), cut);
    // The result is deleted unchecked because either outcome is allowed, and deleting null does
    // nothing.
    delete JMOggParser().GetWaveInfo(copy.get(), static_cast<int32_t>(cut));
  }
  Bytes flipped = good;
  // The damage begins halfway through, so the stream still opens with intact bytes.
  for (size_t i = flipped.size() / 2; i < flipped.size(); i += 13) flipped[i] ^= 0x5a;
  delete JMOggParser().GetWaveInfo(flipped.data(), static_cast<int32_t>(flipped.size()));
}

} // namespace
} // namespace zelo
