/*
 * Turns raw samples of several widths into 16-bit ones and folds extra channels into stereo.
 * pcmTo16 checks the width and then has sampleAt convert sample by sample, so sampleAt relies on
 * that check. mixDownToStereo takes samples that are already 16-bit, whichever decoder they came
 * from.
 */
#include "JMPcmConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelo {

namespace {

int16_t fromFloat(double value) {
  // NaN would pass through the clamp, and lround has no defined result for it.
  if (std::isnan(value)) return 0;
  double scaled = std::clamp(value, -1.0, 1.0) * 32767.0;
  return static_cast<int16_t>(std::lround(scaled));
}

int16_t sampleAt(const unsigned char* p, int bytes, bool isFloat) {
  switch (bytes) {
  // Centres unsigned bytes on zero: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  case 1: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
  case 2: return static_cast<int16_t>(p[0] | (p[1] << 8));
  // Keeps the top two bytes; the lowest is dropped without rounding.
  case 3: return static_cast<int16_t>(p[1] | (p[2] << 8));
  case 4:
    if (isFloat) {
      float value;
      std::memcpy(&value, p, sizeof value);
      return fromFloat(value);
    }
    return static_cast<int16_t>(p[2] | (p[3] << 8));
  default: {
    double value;
    std::memcpy(&value, p, sizeof value);
    return fromFloat(value);
  }
  }
}

} // namespace

std::vector<int16_t> pcmTo16(const unsigned char* data, size_t bytes, int bitsPerSample,
                             bool isFloat) {
  bool known = isFloat ? (bitsPerSample == 32 || bitsPerSample == 64)
                       : (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 ||
                          bitsPerSample == 32);
  if (!known || !data) return {};
  int width = bitsPerSample / 8;
  size_t count = bytes / static_cast<size_t>(width);
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = sampleAt(data + i * width, width, isFloat);
  return out;
}

std::vector<int16_t> mixDownToStereo(const std::vector<int16_t>& samples, int channels) {
  if (channels <= 2) return samples;
  size_t frames = samples.size() / static_cast<size_t>(channels);
  std::vector<int16_t> out(frames * 2);
  int leftCount = (channels + 1) / 2;
  int rightCount = channels / 2;
  for (size_t f = 0; f < frames; ++f) {
    const int16_t* frame = samples.data() + f * channels;
    int32_t sums[2] = {0, 0};
    for (int c = 0; c < channels; ++c) sums[c & 1] += frame[c];
    // Dividing by the side's own channel count keeps the average within 16 bits: of five channels,
    // three go left and two right.
    out[f * 2] = static_cast<int16_t>(sums[0] / leftCount);
    out[f * 2 + 1] = static_cast<int16_t>(sums[1] / rightCount);
  }
  return out;
}

} // namespace zelo
