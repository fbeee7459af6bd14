#pragma once
// Brings decoded samples to what the OpenAL output takes: 16-bit signed
// samples, at most two channels. Thread: any.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelo {

// Interleaved samples of bitsPerSample (8 unsigned, 16/24/32 signed, or 32/64
// float when isFloat) to 16-bit. Trailing bytes of an incomplete sample are
// dropped; an unsupported width gives an empty result.
std::vector<int16_t> pcmTo16(const unsigned char* data, size_t bytes, int bitsPerSample,
                             bool isFloat);
// Mixes interleaved frames of channels (more than two) down to stereo: the
// even channels to the left, the odd ones to the right.
std::vector<int16_t> mixDownToStereo(const std::vector<int16_t>& samples, int channels);

} // namespace zelo
