#pragma once
// Sounds made by the tests: sine waves written as RIFF/WAVE files or encoded
// to Ogg Vorbis, and the measures the tests check rendered samples with.
#include <cstdint>
#include <string>
#include <vector>

namespace zelo::test {

using Bytes = std::vector<unsigned char>;

struct SineSpec {
  int rate = 22050;
  int channels = 1;
  int bits = 16;        // 8, 16, 24, 32
  bool isFloat = false; // 32-bit IEEE float samples
  double frequency = 440;
  double seconds = 0.2;
  double amplitude = 0.5;
};

// A canonical file: "RIFF", "WAVE", a 16-byte "fmt " chunk, "data".
Bytes makeSineWave(const SineSpec& spec);
// The same file with extra chunks put between "fmt " and "data".
Bytes makeWave(uint16_t format, int channels, int rate, int bits, const Bytes& pcm,
               const Bytes& chunksBeforeData = {});
// Ogg Vorbis of a sine, one or two channels; links are appended as chained
// streams (each with its own rate and channels).
Bytes makeSineOgg(const std::vector<SineSpec>& links);
// One sound of sines one after another (each part's frequency, length and
// amplitude, in the first part's format), as a file of sprites is: Ogg
// Vorbis in one stream, or RIFF/WAVE.
Bytes makeSineOggParts(const std::vector<SineSpec>& parts);
Bytes makeSineWaveParts(const std::vector<SineSpec>& parts);
// Only the three header packets of a stream: it opens, but has no samples.
Bytes makeOggHeaders(const SineSpec& spec);

// MP3 of a sine (mono or stereo, 128 kbit/s).
Bytes makeSineMp3(const SineSpec& spec);
// The samples of a 16-bit stereo RIFF/WAVE file (a plain or extensible
// format chunk), empty when it is anything else.
std::vector<int16_t> readStereo16(const Bytes& file);

// Goertzel power of a frequency in one channel of interleaved stereo.
double toneLevel(const std::vector<int16_t>& stereo, int channel, int rate, double frequency);
// The tone's amplitude times the seconds it sounded (about A/2 x seconds
// for a sine of peak A), summed over short Hann windows: a tone played
// several times counts every play, whatever its phase from one to the next.
double toneAmount(const std::vector<int16_t>& stereo, int channel, int rate, double frequency);
double rms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to);
// Frames from the start to the last one louder than threshold.
size_t soundingFrames(const std::vector<int16_t>& stereo, int threshold = 300);

} // namespace zelo::test
