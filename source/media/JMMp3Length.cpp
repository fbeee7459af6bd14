/*
 * Finds the first frame header after any ID3 tag, then takes the length from the best source
 * present: a Xing/Info frame count, a VBRI frame count, or the size over the bit rate. Each read
 * is preceded by a check that its bytes lie within length.
 */
#include "JMMp3Length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zelo {

namespace {

uint32_t bigEndian32(const unsigned char* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

bool tagIs(const unsigned char* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// Where the audio starts: past an ID3v2 tag, whose size is four 7-bit bytes.
size_t pastId3(const unsigned char* b, size_t length) {
  if (length < 10 || std::memcmp(b, "ID3", 3) != 0) return 0;
  // The top bit of each size byte is masked off. Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257,
  // plus the 10-byte header: 267. A result past the end of the file makes the frame search stop at
  // once, giving NaN.
  return 10 + ((size_t{b[6] & 0x7fu} << 21) | (size_t{b[7] & 0x7fu} << 14) | (size_t{b[8] & 0x7fu} << 7) |
               size_t{b[9] & 0x7fu});
}

// Samples the encoder added before and after the sound, as its tag says.
double encoderPadding(const unsigned char* b, size_t length, size_t tag) {
  if (tag + 24 > length) return 0;
  const unsigned char* at = b + tag;
  if (!tagIs(at, "LAME") && !tagIs(at, "Lavf") && !tagIs(at, "Lavc")) return 0;
  // Two 12-bit numbers share three bytes: 0x24 0x04 0x80 is a delay of 0x240 = 576 and a padding
  // of 0x480 = 1152.
  unsigned delay = (unsigned{at[21]} << 4) | (at[22] >> 4);
  unsigned padding = ((at[22] & 15u) << 8) | at[23];
  return delay + padding;
}

} // namespace

double mp3Seconds(const unsigned char* b, size_t length) {
  size_t i = pastId3(b, length);
  while (i + 4 <= length && !(b[i] == 0xff && (b[i + 1] & 0xe0) == 0xe0)) ++i;
  if (i + 4 > length) return NAN;
  int version = (b[i + 1] >> 3) & 3, layer = (b[i + 1] >> 1) & 3;
  int bitIndex = b[i + 2] >> 4, rateIndex = (b[i + 2] >> 2) & 3;
  bool mono = (b[i + 3] >> 6) == 3;
  // Also keeps the table lookups below in range: rates has no entry 3 and kbps no column 15.
  if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return NAN;
  bool mpeg1 = version == 3;
  static const double rates[] = {44100, 48000, 32000};
  // MPEG-2 halves the rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
  double rate = rates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
  double perFrame = mpeg1 ? 1152 : 576;
  // The Xing tag sits after the 4-byte header and the side information, whose size depends on
  // version and channels.
  size_t x = i + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  // No layer III frame is shorter than this: a tag claiming more frames
  // than the file can hold is not believed.
  constexpr double kShortestFrame = 24;
  double mostFrames = static_cast<double>(length - i) / kShortestFrame;
  if (x + 12 <= length && (tagIs(b + x, "Xing") || tagIs(b + x, "Info")) && (b[x + 7] & 1) &&
      bigEndian32(b + x + 8) <= mostFrames) {
    double samples = bigEndian32(b + x + 8) * perFrame;
    unsigned flags = b[x + 7];
    // Optional fields push the encoder tag back: with all of them present it starts at x + 120.
    size_t tag = x + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    samples -= encoderPadding(b, length, tag);
    return std::max(samples, 0.0) / rate;
  }
  if (i + 54 <= length && tagIs(b + i + 36, "VBRI") && bigEndian32(b + i + 50) <= mostFrames) return bigEndian32(b + i + 50) * perFrame / rate;
  static const double kbps[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  // At 128 kbps, 160000 bytes from the first frame on give 10 seconds.
  return static_cast<double>(length - i) * 8 / (kbps[mpeg1 ? 0 : 1][bitIndex] * 1000);
}

} // namespace zelo
